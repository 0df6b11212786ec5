#pragma once

#include <string_view>

#include "cli/command_line.h"
#include "core/support/json_fwd.h"

namespace kivo::cli {

// The schema versions of --json output (docs/json.md). Schema 1 is each
// command's JSON as Kivo 1.0 printed it: a record, an object or a bare
// array. Schema 2 is the same content, always in an object whose first key
// is "schema_version": an object gains the key, an array goes under a named
// key ("projects", "versions", …).
inline constexpr int kLatestJsonSchema = 2;

// The schema `call` asks for: --json=N, else the environment's
// KIVO_JSON_SCHEMA when set and not empty, else 1. Fails with UsageError for
// anything but "1" or "2", before the command runs.
int chosenJsonSchema(const Invocation& call);

// Prints `value`, a command's JSON output, in the schema chosen for `call`
// (call.jsonSchema); `listKey` names an array's key in schema 2.
void printJsonOutput(const Invocation& call, const Json& value, std::string_view listKey = {});

}  // namespace kivo::cli
