// Base of every exception the kit raises. A caller that knows which file was being read
// can attach its name on the way out, and the settings key that chose it, so the one report
// at the top names what to fix.
#pragma once

#include <exception>
#include <string>

namespace cinder {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

    // The asset (file name) being read when this was raised; empty when unknown.
    const std::string& assetName() const { return assetName_; }
    void setAssetName(std::string name) { assetName_ = std::move(name); }
    // The key, in the asset above, whose value led to this; empty when unknown.
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

private:
    std::string message_;
    std::string assetName_;
    std::string key_;
};

}  // namespace cinder
