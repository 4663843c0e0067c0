/*
 * Forwards each call to a Poco mutex that the object owns.
 */
#include "Code/Core/OZMutex.h"

#include <Poco/Mutex.h>

OZMutex::OZMutex() : mpMutex(new Poco::Mutex) {}

OZMutex::~OZMutex()
{
    delete mpMutex;
}

void OZMutex::Lock()
{
    mpMutex->lock();
}

void OZMutex::Unlock()
{
    mpMutex->unlock();
}
