/*
 * Owns the session logs by name and passes activation changes on to them. Each log is deleted when
 * another replaces it or when the registry goes.
 */
#include "Code/Core/OZSessionLogRegistry.h"

#include "Code/Core/OZSessionLog.h"

OZSessionLogRegistry* gpSessionLogRegistry = nullptr;

OZSessionLogRegistry::~OZSessionLogRegistry()
{
    DeleteAll();
}

void OZSessionLogRegistry::AddLog(OZSessionLog* log)
{
    if (log == nullptr) {
        return;
    }
    OZSessionLog*& slot = (*this)[log->GetName()];
    // Adding the same log again must not delete it while it stays filed.
    if (slot != log) {
        delete slot;
        slot = log;
    }
}

void OZSessionLogRegistry::OnBecomeActive()
{
    for (auto& entry : *this) {
        if (entry.second != nullptr) {
            entry.second->OnBecomeActive();
        }
    }
}

void OZSessionLogRegistry::OnResignActive()
{
    for (auto& entry : *this) {
        if (entry.second != nullptr) {
            entry.second->OnResignActive();
        }
    }
}
