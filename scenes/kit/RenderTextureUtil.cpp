/*
 * Hands the request to drop the shared read-back buffer to the engine.
 */
#include "scenes/kit/RenderTextureUtil.h"

#include "engine/render/RenderTexture.h"

void RenderTextureUtil::purgeCache() { engine::RenderTexture::purgeReadBuffer(); }
