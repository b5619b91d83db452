#pragma once
// The owner of one COM interface pointer: released once on every path, move-only like the handle
// owners beside it (Handles.h).
#include <unknwn.h>

#include <utility>

namespace snaprill::win {

template <typename Interface>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.pointer_, nullptr));
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    Interface* get() const noexcept { return pointer_; }
    Interface* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }
    void reset(Interface* pointer = nullptr) noexcept
    {
        if (Interface* old = std::exchange(pointer_, pointer))
            old->Release();
    }
    // For out-parameters: the owner is emptied first.
    Interface** put() noexcept
    {
        reset();
        return &pointer_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

private:
    Interface* pointer_ = nullptr;
};

} // namespace snaprill::win
