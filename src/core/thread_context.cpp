#include "core/thread_context.h"

namespace tavrix {

ThreadContext& CurrentThread() {
    thread_local ThreadContext context{};
    return context;
}

}  // namespace tavrix
