#include "resources/resource_manager.h"
