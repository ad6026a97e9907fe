#pragma once

// An amount of one game resource granted or charged; type is a ResourceType.
struct ResourceCredit {
    int type = 0;
    int amount = 0;
};
