#pragma once

class OZDrawObject;

/// What a draw object is registered with (a draw manager): told when a
/// registered object is destroyed, so that it never draws a deleted object.
class OZIDrawObjectOwner {
public:
    /// Forgets the object. Called from the object's destructor, so only its
    /// address may be used.
    virtual void RemoveDrawObject(OZDrawObject* object) = 0;

protected:
    ~OZIDrawObjectOwner() = default;
};
