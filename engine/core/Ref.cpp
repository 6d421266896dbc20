/*
 * Decides what happens when an empty Ref is used: throw, or log and abort. The choice is one
 * process-wide variable whose default comes from NDEBUG.
 */
#include "engine/core/Ref.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

namespace engine {

namespace {

#ifdef NDEBUG
EmptyRefAction action = EmptyRefAction::Throw;
#else
EmptyRefAction action = EmptyRefAction::Assert;
#endif

std::string Readable(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so the buffer is released with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

EmptyRefAction GetEmptyRefAction() { return action; }
void SetEmptyRefAction(EmptyRefAction value) { action = value; }

namespace detail {

void EmptyRefAccess(const std::type_info& type) {
    const std::string message = "Ref<" + Readable(type) + "> used while empty or destroyed";
    if (action == EmptyRefAction::Throw) throw EmptyRefError(message);
    Log::Error("Assertion failed: " + message);
    // Neither path returns, which the [[noreturn]] declaration and Ref::Checked rely on.
    std::abort();
}

} // namespace detail

} // namespace engine
