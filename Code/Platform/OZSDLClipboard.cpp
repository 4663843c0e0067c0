/*
 * Copies text to the desktop clipboard, turning SDL's zero for success into true.
 */
#include "Code/Platform/OZSDLClipboard.h"

#include <SDL2/SDL.h>

bool OZSDLClipboard::SetText(const OZString& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}
