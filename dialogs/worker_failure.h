// What a window's worker threw, as the window says it. Nothing thrown on a
// worker may reach std::terminate: each worker catches it, hands it over
// as an exception_ptr, and the window shows this and goes on.
#pragma once

#include <QString>

#include <exception>

namespace tervane {

// "The search failed: the set is too large for the memory available." for
// want of memory (`work` "search", `input` "set"), "The search failed:
// WHAT" for another exception, "The search failed." for anything else.
QString WorkerFailureMessage(const std::exception_ptr& thrown, const QString& work,
                             const QString& input);

}  // namespace tervane
