#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;

/// The test map of menu child mode 1, built in code: the picture "Map1x1"
/// filling the screen, six numbered buttons that start the levels "Video/V1"
/// to "Video/V6", and "X" back to the title. Not modal, no wipe; the root view
/// is kept between presentations. Main thread.
class OZMapScreen : public OZScreenController {
public:
    OZMapScreen();

    OZView* LoadView() override;

    /// The level a button's label starts ("Video/V<n>" for "1" to "6"), else empty.
    static OZString LevelOfLabel(const OZString& label);

private:
    void OnLevelButton(const OZCallbackData* data);
    void OnClose(const OZCallbackData* data);
};
