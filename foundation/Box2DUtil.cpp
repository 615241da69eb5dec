/*
 * Pushes one setting onto every fixture of a Box2D body by walking the body's linked fixture list.
 */
#include "foundation/Box2DUtil.h"

#include <box2d/box2d.h>

void Box2DUtil::changeBodyDensity(b2Body* body, float density) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        fixture->SetDensity(density);
    }
    // Box2D does not recompute the mass when a fixture's density changes, so without this call the
    // body keeps its old mass and inertia.
    body->ResetMassData();
}

void Box2DUtil::setSensor(b2Body* body, bool sensor) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        fixture->SetSensor(sensor);
    }
}

void Box2DUtil::setFilterMask(b2Body* body, unsigned short mask) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        // The filter is copied, changed and written back whole, so the category and group index
        // survive.
        b2Filter filter = fixture->GetFilterData();
        filter.maskBits = mask;
        fixture->SetFilterData(filter);
    }
}

void Box2DUtil::setFilterCategory(b2Body* body, unsigned short category) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.categoryBits = category;
        fixture->SetFilterData(filter);
    }
}
