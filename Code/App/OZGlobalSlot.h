#pragma once

#include <memory>

/// One process-wide service owned by the game object: Install makes the global
/// pointer name the new service, Remove deletes it and clears the pointer (unless
/// something else was installed there meanwhile, which is left alone). The game
/// object calls Install in its creation order and Remove in its shutdown order;
/// a slot still holding a service when it goes removes it then. Main thread.
template <typename T> class OZGlobalSlot {
public:
    explicit OZGlobalSlot(T*& global) : mGlobal(global) {}
    ~OZGlobalSlot() { Remove(); }
    OZGlobalSlot(const OZGlobalSlot&) = delete;
    OZGlobalSlot& operator=(const OZGlobalSlot&) = delete;

    /// Takes ownership of `service` and sets the global to it; a service the slot
    /// held before is removed first. Returns the service.
    T* Install(T* service)
    {
        Remove();
        mpService.reset(service);
        mGlobal = service;
        return service;
    }
    /// Deletes the service (the global still names it while its destructor runs)
    /// and clears the global. Nothing when the slot is empty.
    void Remove()
    {
        if (mpService == nullptr) {
            return;
        }
        T* service = mpService.get();
        mpService.reset();
        if (mGlobal == service) {
            mGlobal = nullptr;
        }
    }

    T* Get() const { return mpService.get(); }
    bool IsEmpty() const { return mpService == nullptr; }

private:
    T*& mGlobal;
    std::unique_ptr<T> mpService;
};
