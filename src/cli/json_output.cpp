/*
 * Chooses the schema version of JSON output and shapes a command's value to fit it. Printing looks
 * only at call.jsonSchema, so the chosen number must be stored there before a command prints.
 */
#include "cli/json_output.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/json.h"

namespace kivo::cli {

namespace {

int parseSchema(std::string_view text, std::string_view source) {
  if (text == "1") return 1;
  if (text == "2") return kLatestJsonSchema;
  throw UsageError(std::string(source) + " takes a schema version, 1 or 2 (got '" + std::string(text) + "')");
}

}  // namespace

int chosenJsonSchema(const Invocation& call) {
  if (call.jsonSchemaText) return parseSchema(*call.jsonSchemaText, "--json");
  const char* fromEnvironment = std::getenv("KIVO_JSON_SCHEMA");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return parseSchema(fromEnvironment, "KIVO_JSON_SCHEMA");
  return 1;
}

void printJsonOutput(const Invocation& call, const Json& value, std::string_view listKey) {
  if (call.jsonSchema == 1) {
    printJson(call.terminal->out(), value);
    return;
  }
  Json versioned = Json::object();
  versioned["schema_version"] = call.jsonSchema;
  if (value.is_object()) {
    // A member of `value` that is itself named "schema_version" would replace the number set
    // above.
    for (const auto& [key, item] : value.items()) versioned[key] = item;
  } else {
    // Without a `listKey` the array would land under an empty key, so a command that prints a list
    // must pass one.
    versioned[std::string(listKey)] = value;
  }
  printJson(call.terminal->out(), versioned);
}

}  // namespace kivo::cli
