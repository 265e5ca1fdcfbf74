#pragma once
// What a header needs to declare JSON models: the field lists, the enum tables, Omit, and the name of the
// JSON value type. Reading and writing (Json.h) is for the .cpp files that do it.
#include "engine/json/EnumStrings.h"
#include "engine/json/Field.h"
#include "engine/json/Omit.h"

#include <nlohmann/json_fwd.hpp>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

} // namespace Engine::Json
