#pragma once

#include <jni.h>

/// What the library sets up when the Java VM loads it, before the Java layer can call any native:
/// number texts in the "C" locale, the platform log's tag, the VM for the engine's Java bridge and
/// for `VyrJniHelper`, the device queries, the game's file layer in place of the engine's shared
/// file utilities (quiet on missing files, its asynchronous writes through the Java writer) and
/// the build's server addresses, the renderer init's body (`GameApplication`) and the page
/// classes of the registry. The folders come later, through the path natives.
class LibraryStartup {
public:
    /// Runs once from the load hook; a second call sets the same up again. A null VM leaves both
    /// Java bridges without a VM (every Java call then answers its default).
    static void onLoad(JavaVM* vm);
    /// Binds the page classes of the layers above the page registry to their ids.
    static void registerPages();
};
