#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A dead Ref was dereferenced. Ends the flow that did it; never undefined behaviour.
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

// An awaited operation was cancelled, or the owner of the flow is gone.
class OperationCanceledError : public std::runtime_error {
public:
    explicit OperationCanceledError(const std::string& what = "The operation was canceled.")
        : std::runtime_error(what) {}
};

} // namespace Engine
