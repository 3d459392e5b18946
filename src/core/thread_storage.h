// Per-thread variables that own something, and so need a moment to die at. Only threads that the system runs have them.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "core/thread_context.h"
#include "platform/scope.h"

namespace tavrix {

// Lives on the stack of each thread entry: names the thread, and holds its variables until the scope ends. A thread
// that enters a COM apartment does so first, so that objects among the variables die inside it.
class [[nodiscard]] ThreadStorage : NonCopyable {
public:
    explicit ThreadStorage(std::string_view thread_name);
    ~ThreadStorage();

private:
    template <typename T>
    friend class ThreadSlot;

    std::map<const void*, std::shared_ptr<void>> variables_;
};

// One variable of every thread, declared as a static object and made at its first use.
template <typename T>
class ThreadSlot {
public:
    // Null on a thread without storage; callers then do without.
    T* GetAddress() const {
        ThreadStorage* storage = CurrentThread().storage;
        if (!storage) return nullptr;
        std::shared_ptr<void>& variable = storage->variables_[this];
        if (!variable) variable = std::make_shared<T>();
        return static_cast<T*>(variable.get());
    }
};

}  // namespace tavrix
