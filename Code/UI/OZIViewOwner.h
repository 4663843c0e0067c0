#pragma once

class OZHashKey;
class OZResponder;

/// What a view asks of the controller that owns it as its root (the view
/// controllers implement it): where the responder chain continues after the view,
/// and which style set the tree asks for.
class OZIViewOwner {
public:
    /// The controller as the next responder after its root view.
    virtual OZResponder* GetOwnerResponder() = 0;
    /// The style set key of the controller's views; "None" means inherit.
    virtual const OZHashKey& GetUIStyleKey() const = 0;

protected:
    ~OZIViewOwner() = default;
};
