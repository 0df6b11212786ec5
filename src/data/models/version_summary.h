#pragma once

#include <functional>
#include <string_view>

#include "data/models/version_model.h"

namespace kivo {

// The record held by the version "meta.json" text `text`, without its
// digests: every field VersionModel::fromJson(parseJson(text, source)) gives
// but `fileHashes`, which stays empty. The digests are checked as that would
// check them (each is text under a safe relative path) but never built, so a
// listing of many records costs no allocation per stored file. Fails exactly
// as that call fails.
VersionModel readVersionSummary(std::string_view text, std::string_view source);

// The same, handing each digest to `digest` (its path and text, valid during
// the call only) in text order as it is checked.
using RecordedDigestVisitor = std::function<void(std::string_view path, std::string_view digest)>;
VersionModel readVersionSummary(std::string_view text, std::string_view source, const RecordedDigestVisitor& digest);

}  // namespace kivo
