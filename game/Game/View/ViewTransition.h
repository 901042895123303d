#pragma once
// A transition on the main camera, as the scene's view sees it (the level transition, a layer
// above, is one): told when the view it slides onto has changed, and asked whether it is taking
// the camera away from the scene, when a new screen leaves the camera to it.

class ViewTransition {
public:
    ViewTransition(const ViewTransition&) = delete;
    ViewTransition& operator=(const ViewTransition&) = delete;

    // The content scene moved the camera to its own view: a slide in ends there.
    virtual void ViewChanged() = 0;
    // Sliding the camera out of the scene, or done with it.
    virtual bool TakingViewAway() const = 0;

protected:
    ViewTransition() = default;
    ~ViewTransition() = default;
};
