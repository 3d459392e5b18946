#include "core/thread_storage.h"

#include <openssl/crypto.h>

namespace tavrix {

ThreadStorage::ThreadStorage(std::string_view thread_name) {
    ThreadContext& thread = CurrentThread();
    thread.name = {};
    thread_name.copy(thread.name.data(), thread.name.size() - 1);
    thread.storage = this;
}

ThreadStorage::~ThreadStorage() {
    CurrentThread().storage = nullptr;
    variables_.clear();
    // A statically linked OpenSSL is not told when a thread ends.
    OPENSSL_thread_stop();
}

}  // namespace tavrix
