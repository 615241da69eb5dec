/*
 * Makes one offscreen GL view and sets the shared director up around it. The view sits in a static
 * filled on the first call, so a failed creation is remembered too and later calls answer null
 * without another try.
 */
#include "bench/support/BenchDirector.h"

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/render/GLView.h"

engine::GLView* offscreenBenchView() {
    static engine::GLView* view = [] {
        // Must precede the view's creation, since SDL reads it when its video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // As the game makes its view: the frame in a framebuffer object of its own.
        engine::GLView::Options options;
        options.width = 720;
        options.height = 1280;
        options.forceFramebuffer = true;
        engine::GLView* made = engine::GLView::create(options);
        if (made) made->retain();
        return made;
    }();
    if (view) view->makeCurrent();
    return view;
}

engine::GLView* startBenchDirector() {
    engine::GLView* view = offscreenBenchView();
    engine::Director& director = engine::Director::shared();
    director.reset();
    director.setContentScaleFactor(1.0f);
    director.setGLView(view);
    director.setFixedDelta(1.0f / 60.0f);
    director.restoreGLDefaults();
    director.startAnimation();
    return view;
}
