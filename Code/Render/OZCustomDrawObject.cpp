/*
 * Drawing runs the callback with one shared empty payload, so it must get what it draws from
 * elsewhere; without a draw state it runs under whatever render state is current.
 */
#include "Code/Render/OZCustomDrawObject.h"

#include "Code/Core/OZCallback.h"
#include "Code/Render/OZDrawState.h"

OZCustomDrawObject::OZCustomDrawObject(OZCallback* callback, OZDrawState* state, float depth)
    : OZDrawObject(state, depth), mpCallback(callback)
{
}

OZCustomDrawObject::~OZCustomDrawObject()
{
    delete mpCallback;
    mpCallback = nullptr;
}

void OZCustomDrawObject::Draw()
{
    OZDrawState* state = GetDrawState();
    if (state != nullptr) {
        state->Begin();
    }
    if (mpCallback != nullptr) {
        static const OZCallbackData noPayload;
        mpCallback->Invoke(&noPayload);
    }
    if (state != nullptr) {
        state->End();
    }
}
