/*
 * Makes the shared blank event on first use and never frees it, so references to it stay valid
 * through program exit.
 */
#include "Code/Input/OZInputEvent.h"

const OZInputEvent& OZInputEvent::Blank()
{
    static const OZInputEvent* blank = new OZInputEvent();
    return *blank;
}
