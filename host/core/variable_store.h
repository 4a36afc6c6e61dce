// The simulator's variables as the host keeps them: 8 raw bytes per token,
// and the named variables that gauges of a panel register.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

using RawValue = std::array<unsigned char, 8>;

class VariableStore {
public:
    void SetFloat(std::uint32_t token, double value);
    // A 32-bit figure such as a BCD frequency; the upper four bytes are 0.
    void SetRaw32(std::uint32_t token, std::uint32_t figure);
    RawValue Raw(std::uint32_t token) const;  // all zero for a token never set
    double Float(std::uint32_t token) const;
    std::uint32_t Raw32(std::uint32_t token) const;
    std::vector<std::uint32_t> Tokens() const;  // every token ever set, in rising order
    bool Has(std::uint32_t token) const { return tokens_.contains(token); }  // whether it was ever set

    // Registers `name` with 8 bytes of storage that stay put for the store's life.
    // Registering a name again only sets its value.
    double* Register(const std::string& name, double value);
    double* Named(const std::string& name) const;  // NULL when nobody registered it
    std::vector<std::string> NamedVariables() const;

private:
    std::unordered_map<std::uint32_t, RawValue> tokens_;
    std::map<std::string, std::unique_ptr<double>> named_;
};

}  // namespace host
