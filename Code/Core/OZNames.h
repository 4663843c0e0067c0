#pragma once

// The engine's shared name constants. Each is built on first use (a function
// with a local static), so that code running during static initialisation, which
// builds keys in every unit, can rely on them in any order.

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"

#define OZ_NAME_STRING(function, text)                                                                                 \
    inline const OZString& function()                                                                                  \
    {                                                                                                                  \
        static const OZString value(text);                                                                             \
        return value;                                                                                                  \
    }
#define OZ_NAME_KEY(function, text)                                                                                    \
    inline const OZHashKey& function()                                                                                 \
    {                                                                                                                  \
        static const OZHashKey value(text);                                                                            \
        return value;                                                                                                  \
    }

/// Keys of info records and the path parts of info and save files.
namespace OZInfoKey {
OZ_NAME_STRING(Alpha, "Alpha")
OZ_NAME_STRING(Children, "Children")
OZ_NAME_STRING(Class, "Class")
OZ_NAME_STRING(Color, "Color")
OZ_NAME_STRING(Depth, "Depth")
OZ_NAME_STRING(DepthLayer, "DepthLayer")
OZ_NAME_STRING(DepthOffset, "DepthOffset")
OZ_NAME_STRING(InstanceOf, "InstanceOf")
OZ_NAME_STRING(Key, "Key")
OZ_NAME_STRING(Position, "Position")
OZ_NAME_STRING(Rotation, "Rotation")
OZ_NAME_STRING(Size, "Size")
OZ_NAME_STRING(Static, "Static")
OZ_NAME_STRING(Name, "Name")
OZ_NAME_STRING(Description, "Description")
OZ_NAME_STRING(InfoFolder, "Info/")
OZ_NAME_STRING(SchemaFolder, "Info/Schema/")
OZ_NAME_STRING(JsonExtension, ".json")
OZ_NAME_STRING(BinaryExtension, ".ozbin")
} // namespace OZInfoKey

/// Property keys of views.
namespace OZViewKey {
OZ_NAME_KEY(Color, "Color")
OZ_NAME_KEY(BackgroundColor, "BackgroundColor")
OZ_NAME_KEY(Text, "Text")
} // namespace OZViewKey

/// Message keys of the engine.
namespace OZMsg {
OZ_NAME_KEY(InfoKeyChanged, "InfoKeyChanged")
OZ_NAME_KEY(UpdateUI, "UpdateUI")
OZ_NAME_KEY(ContextCreated, "ContextCreated")
OZ_NAME_KEY(ContextCreationComplete, "ContextCreationComplete")
OZ_NAME_KEY(ActorDeleted, "ActorDeleted")
OZ_NAME_KEY(CameraTransformModified, "CameraTransformModified")
OZ_NAME_KEY(PanZoom, "PanZoom")
OZ_NAME_KEY(StatUpdate, "StatUpdate")
OZ_NAME_KEY(XPUpdate, "XPUpdate")
OZ_NAME_KEY(LevelUp, "LevelUp")
OZ_NAME_KEY(LanguageChanged, "LanguageChanged")
OZ_NAME_KEY(GameBecameInactive, "GameBecameInactive")
OZ_NAME_KEY(DeviceQualityChanged, "DeviceQualityChanged")
} // namespace OZMsg

/// Default material, shader, texture and font names, and the particle-modifier class word.
namespace OZDefaultName {
OZ_NAME_STRING(Material, "Default")
OZ_NAME_STRING(Shader, "Default")
OZ_NAME_STRING(UnlitShader, "Unlit")
OZ_NAME_STRING(Texture, "white")
OZ_NAME_STRING(Font, "System")
OZ_NAME_STRING(ParticleModifier, "ParticleModifier")
} // namespace OZDefaultName

/// UI style names.
namespace OZStyleName {
OZ_NAME_KEY(None, "None")
OZ_NAME_KEY(Default, "Default")
OZ_NAME_KEY(System, "System")
OZ_NAME_KEY(Button, "Button")
OZ_NAME_KEY(Flat, "Flat")
OZ_NAME_KEY(ButtonPressed, "ButtonPressed")
OZ_NAME_KEY(ButtonSelected, "ButtonSelected")
OZ_NAME_KEY(ButtonDisabled, "ButtonDisabled")
OZ_NAME_KEY(Dialog, "Dialog")
OZ_NAME_KEY(TreeCell, "TreeCell")
OZ_NAME_KEY(Header, "Header")
OZ_NAME_KEY(MinorHeader, "MinorHeader")
OZ_NAME_KEY(Description, "Description")
} // namespace OZStyleName

/// Keys of UI style values.
namespace OZStyleKey {
OZ_NAME_KEY(ButtonSound, "ButtonSound")
OZ_NAME_KEY(HandleHardwareBack, "HandleHardwareBack")
OZ_NAME_KEY(Margin, "Margin")
OZ_NAME_KEY(IconSize, "IconSize")
OZ_NAME_KEY(IconLabelLayout, "IconLabelLayout")
OZ_NAME_KEY(LabelStyle, "LabelStyle")
OZ_NAME_KEY(OverflowMode, "OverflowMode")
OZ_NAME_KEY(XAlignment, "XAlignment")
OZ_NAME_KEY(YAlignment, "YAlignment")
OZ_NAME_KEY(FontName, "FontName")
OZ_NAME_KEY(FontSize, "FontSize")
OZ_NAME_KEY(Outline, "Outline")
OZ_NAME_KEY(TrueImage, "TrueImage")
OZ_NAME_KEY(FalseImage, "FalseImage")
} // namespace OZStyleKey

/// Checkbox image names.
namespace OZImageName {
OZ_NAME_STRING(CheckboxChecked, "CheckboxChecked")
OZ_NAME_STRING(Checkbox, "Checkbox")
} // namespace OZImageName

/// Animation names compared by plain hash (no registry entry).
namespace OZAnimHash {
constexpr uint32_t Frame = OZHashName("Frame");
constexpr uint32_t Default = OZHashName("Default");
constexpr uint32_t Idle = OZHashName("Idle");
constexpr uint32_t None = OZHashName("None");
} // namespace OZAnimHash
