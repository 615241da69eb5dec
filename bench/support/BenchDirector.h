#pragma once

namespace engine {
class GLView;
}

/// The one offscreen GL view of the benches, 720 x 1280 as the whole game runs, made on first use
/// and kept for the run (one context, so textures cached by one bench stay valid in the next),
/// made current; null when no context can be had.
engine::GLView* offscreenBenchView();

/// The director on the offscreen view with a fixed 1/60 s step and its animation started, so
/// textures are made and cached as on a device; nothing is drawn unless a bench steps frames.
/// Answers the view, or null.
engine::GLView* startBenchDirector();
