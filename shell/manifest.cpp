/*
 * Writes a manifest entry as one line of JSON and reads such a line back into an entry. Reading
 * looks up the same ten keys that writing sets and stops at the first that is absent, of the wrong
 * type or out of range. A caller so gets either a filled entry or one reason, which names the key
 * at fault.
 */
#include "shell/manifest.h"

#include <nlohmann/json.hpp>

namespace shell {

std::string ManifestLine(const ManifestEntry& entry) {
  // The ordered type keeps keys as they are inserted; plain nlohmann::json would sort them by name
  // and break the promised order.
  nlohmann::ordered_json line;
  line["name"] = entry.name;
  line["program"] = entry.program;
  line["seed"] = entry.seed;
  line["number"] = entry.number;
  line["buttons"] = entry.buttons;
  line["scale"] = entry.scale;
  line["format"] = entry.format;
  line["bytes"] = entry.bytes;
  line["sha256"] = entry.sha256;
  line["version"] = entry.version;
  // A name need not be UTF-8; its bytes are kept as the replacement character rather than refused.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ManifestEntry> ParseManifestLine(std::string_view line, std::string* problem) {
  // With exceptions switched off, text that is not JSON comes back as a discarded value instead of
  // a throw.
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    *problem = "is no JSON object";
    return std::nullopt;
  }
  ManifestEntry entry;
  auto text = [&](const char* key, std::string* value) {
    const auto field = object.find(key);
    if (field == object.end() || !field->is_string()) return false;
    *value = field->get<std::string>();
    return true;
  };
  // Negative numbers and fractions fail the unsigned test. The limit is checked before the cast,
  // so a seed of 4294967296 is refused rather than cut to 0.
  auto whole = [&](const char* key, uint64_t most, auto* value) {
    const auto field = object.find(key);
    if (field == object.end() || !field->is_number_unsigned() || field->get<uint64_t>() > most) return false;
    *value = static_cast<std::remove_reference_t<decltype(*value)>>(field->get<uint64_t>());
    return true;
  };
  // Each test also fills its field, so a null pointer after the chain means that every field was
  // set.
  const char* missing = nullptr;
  if (!text("name", &entry.name)) missing = "name";
  else if (!text("program", &entry.program)) missing = "program";
  else if (!whole("seed", UINT32_MAX, &entry.seed)) missing = "seed";
  else if (!whole("number", UINT64_MAX, &entry.number) || entry.number == 0) missing = "number";
  else if (!text("buttons", &entry.buttons)) missing = "buttons";
  else if (!whole("scale", 16, &entry.scale)) missing = "scale";
  else if (!text("format", &entry.format)) missing = "format";
  else if (!whole("bytes", UINT64_MAX, &entry.bytes)) missing = "bytes";
  else if (!text("sha256", &entry.sha256) || entry.sha256.size() != 64) missing = "sha256";
  else if (!text("version", &entry.version)) missing = "version";
  if (missing) {
    *problem = std::string("has no fit \"") + missing + "\"";
    return std::nullopt;
  }
  return entry;
}

}  // namespace shell
