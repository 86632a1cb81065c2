#include "drivemend/core/virus_list.h"

#include <algorithm>
#include <utility>

namespace drivemend {

namespace {
// What a read past the end answers: the list controls give an empty text for
// "no entry", and a caller must never be handed a dangling reference.
const std::string& emptyText() {
  static const std::string kEmpty;
  return kEmpty;
}
}  // namespace

const std::string& VirusList::name(int index) const {
  return valid(index) ? m_names[static_cast<std::size_t>(index)] : emptyText();
}

const std::string& VirusList::sizeText(int index) const {
  return valid(index) ? m_sizes[static_cast<std::size_t>(index)] : emptyText();
}

void VirusList::reserve(int entries) {
  const auto count = static_cast<std::size_t>(std::clamp(entries, 0, kMaxEntries));
  m_names.reserve(count);
  m_sizes.reserve(count);
}

bool VirusList::append(std::string entryName, std::string entrySize) {
  if (size() >= kMaxEntries) return false;
  m_names.push_back(std::move(entryName));
  m_sizes.push_back(std::move(entrySize));
  return true;
}

void VirusList::removeAt(int index) {
  if (!valid(index)) return;
  m_names.erase(m_names.begin() + index);
  m_sizes.erase(m_sizes.begin() + index);
}

void VirusList::swap(int first, int second) {
  if (!valid(first) || !valid(second) || first == second) return;
  std::swap(m_names[static_cast<std::size_t>(first)], m_names[static_cast<std::size_t>(second)]);
  std::swap(m_sizes[static_cast<std::size_t>(first)], m_sizes[static_cast<std::size_t>(second)]);
}

void VirusList::set(int index, std::string entryName, std::string entrySize) {
  if (!valid(index)) return;
  m_names[static_cast<std::size_t>(index)] = std::move(entryName);
  m_sizes[static_cast<std::size_t>(index)] = std::move(entrySize);
}

void VirusList::moveColumns(std::vector<std::string>& names, std::vector<std::string>& sizes) && {
  names = std::move(m_names);
  sizes = std::move(m_sizes);
  clear();
}

void VirusList::clear() {
  m_names.clear();
  m_sizes.clear();
}

}  // namespace drivemend
