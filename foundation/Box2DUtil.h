#pragma once

class b2Body;

/// Changes applied to every fixture of a physics body. A null body is ignored.
class Box2DUtil {
public:
    /// Sets each fixture's density, then recomputes the body's mass.
    static void changeBodyDensity(b2Body* body, float density);
    static void setSensor(b2Body* body, bool sensor);
    static void setFilterMask(b2Body* body, unsigned short mask);
    static void setFilterCategory(b2Body* body, unsigned short category);
};
