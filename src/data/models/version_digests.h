#pragma once

#include <string_view>

#include "core/filesystem/baseline_digests.h"
#include "data/models/version_model.h"

namespace kivo {

// A version record with its digests held as one block of bytes (each path
// once, each lowercase-hex digest as its 32 raw bytes) instead of two texts
// per stored file: what a check of the stored files needs of a record.
struct VersionDigests {
  VersionModel head;  // every field but `fileHashes`, which stays empty
  BaselineDigests digests;
};

// The record held by the version "meta.json" text `text`, decoded without a
// JSON value per digest. Digests come in text order; a path given twice
// keeps its first place and its last digest, as the full reader does. Fails
// exactly as VersionModel::fromJson(parseJson(text, source)) fails.
VersionDigests readVersionDigests(std::string_view text, std::string_view source);

}  // namespace kivo
