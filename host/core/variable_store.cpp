/*
 * Holds token values as raw bytes in a hash map, and named variables as separately allocated
 * doubles in an ordered map. How a token was written is not recorded: the reader has to ask for
 * the form the writer used, as the bytes are reinterpreted and not converted.
 */
#include "variable_store.h"

#include <algorithm>
#include <cstring>

namespace host {

void VariableStore::SetFloat(std::uint32_t token, double value) {
    RawValue raw;
    std::memcpy(raw.data(), &value, sizeof value);
    tokens_[token] = raw;
}

void VariableStore::SetRaw32(std::uint32_t token, std::uint32_t figure) {
    // The braces clear all eight bytes; the copy then fills only the first four.
    RawValue raw{};
    std::memcpy(raw.data(), &figure, sizeof figure);
    tokens_[token] = raw;
}

RawValue VariableStore::Raw(std::uint32_t token) const {
    const auto found = tokens_.find(token);
    // Looked up with find, as operator[] would add the token and make Has and Tokens report it as
    // set.
    return found == tokens_.end() ? RawValue{} : found->second;
}

double VariableStore::Float(std::uint32_t token) const {
    const RawValue raw = Raw(token);
    double value;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

std::uint32_t VariableStore::Raw32(std::uint32_t token) const {
    // Takes the first four bytes in memory. After SetFloat of 1.0 on a little-endian machine that
    // is 0, not 1.
    const RawValue raw = Raw(token);
    std::uint32_t figure;
    std::memcpy(&figure, raw.data(), sizeof figure);
    return figure;
}

std::vector<std::uint32_t> VariableStore::Tokens() const {
    std::vector<std::uint32_t> tokens;
    for (const auto& [token, raw] : tokens_) tokens.push_back(token);
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

double* VariableStore::Register(const std::string& name, double value) {
    auto& storage = named_[name];
    // Allocated only the first time, so pointers handed out earlier for this name stay valid and
    // see the new value.
    if (!storage) storage = std::make_unique<double>();
    *storage = value;
    return storage.get();
}

double* VariableStore::Named(const std::string& name) const {
    const auto found = named_.find(name);
    return found == named_.end() ? nullptr : found->second.get();
}

std::vector<std::string> VariableStore::NamedVariables() const {
    std::vector<std::string> names;
    for (const auto& [name, storage] : named_) names.push_back(name);
    return names;
}

}  // namespace host
