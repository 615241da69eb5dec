#pragma once

/// The empty base that lets a class's member functions be stored in a `KCommand`.
///
/// Derive from it beside the engine base (`class Foo : public engine::Node, public KCallable`);
/// it adds no members and no virtual functions, so it costs nothing.
class KCallable {};
