#pragma once

#include "Code/Core/OZString.h"
#include "Code/Scene/OZISceneHost.h"

class OZView;

/// What the UI toolkit asks of the game that shows it: the game's root view and
/// its layers, whether it is the editor, its language, and (as the scenes ask)
/// the responder after the root view. The game object implements it and is the
/// host (gpUIHost) while it lives. Main thread only.
class OZIUIHost : public OZISceneHost {
public:
    /// The root of every attached view, or null.
    virtual OZView* GetRootView() const = 0;
    /// The layer screens are shown in, or null.
    virtual OZView* GetScreenLayerView() const = 0;
    /// The layer above every other (dialogs, wipes), or null.
    virtual OZView* GetOverlayLayerView() const = 0;
    /// True in the level editor.
    virtual bool IsEditor() const = 0;
    /// The language code of the strings, or empty.
    virtual const OZString& GetLanguage() const = 0;
};

/// The game object while it lives, else null.
extern OZIUIHost* gpUIHost;
