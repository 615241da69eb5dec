#pragma once

#include <jni.h>

/// What the library sets up when the Java VM loads it, before the Java layer can call any native:
/// number texts in the "C" locale, the platform log's tag, the VM for the engine's Java bridge and
/// for `VyrJniHelper`, the device queries, the game's file layer in place of the engine's shared
/// file utilities (quiet on missing files), the build's server addresses, and the wiring of the
/// layers. The folders come later, through the path natives.
///
/// The wiring is the one place where a higher layer registers itself with a lower one: the file
/// layer's asynchronous writer (the Java writer), the preloader's effect and sound factories, the
/// graphics kit's layout wrappers, the player facts event tracking reads, the rules that hear of
/// new content copies (the crate table, the timed event), the game state's links to the layers
/// above it, the saved store the Java account-id callback reaches, the renderer init's body
/// (`GameApplication`), and the page classes of the registry with the page base's peers.
class LibraryStartup {
public:
    /// Runs once from the load hook; a second call sets the same up again. A null VM leaves both
    /// Java bridges without a VM (every Java call then answers its default).
    static void onLoad(JavaVM* vm);
    /// Registers every higher layer with the lower layers' registration points; part of `onLoad`.
    static void wireLayers();
    /// Binds the page classes of the layers above the page registry to their ids; part of `wireLayers`.
    static void registerPages();
};
