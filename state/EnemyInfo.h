#pragma once

/// One weighted junk choice of a battle location.
struct EnemyInfo {
    int kind = 0;
    int weight = 0;
};
