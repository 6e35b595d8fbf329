#include "level_services.h"

LevelServices::~LevelServices() {
    if (current_ == this) current_ = nullptr;
}
