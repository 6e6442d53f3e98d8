#pragma once

#include <string>

namespace tessovar {

enum OptionType : int { STRING, SPIN, COMBO, CHECK, BUTTON };

// One engine option as the protocol announces it. Values of every type are held as text.
class UciOption {
  public:
    UciOption() = default;
    UciOption(std::string name, OptionType type, std::string value, std::string defaultValue,
              int min, int max, std::string vars)
        : name(std::move(name)),
          type(type),
          value(std::move(value)),
          defaultValue(std::move(defaultValue)),
          min(min),
          max(max),
          vars(std::move(vars)) {}
    UciOption(std::string name, OptionType type, std::string value, std::string defaultValue)
        : UciOption(std::move(name), type, std::move(value), std::move(defaultValue), 0, 0, "") {}

    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text; }
    OptionType getType() const { return type; }
    void setType(OptionType t) { type = t; }
    const std::string& getValue() const { return value; }
    void setValue(const std::string& text) { value = text; }
    const std::string& getDefaultValue() const { return defaultValue; }
    void setDefaultValue(const std::string& text) { defaultValue = text; }
    int getMin() const { return min; }
    void setMin(int v) { min = v; }
    int getMax() const { return max; }
    void setMax(int v) { max = v; }
    const std::string& getVars() const { return vars; }
    void setVars(const std::string& text) { vars = text; }

    // The listing line; it always shows the default, never the current value.
    std::string toUciString() const;

  private:
    std::string name;
    OptionType type = STRING;
    std::string value;
    std::string defaultValue;
    int min = 0;
    int max = 0;
    std::string vars;
};

}  // namespace tessovar
