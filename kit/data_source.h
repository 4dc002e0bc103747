// Bytes of one asset, read into memory, with the name it was asked for under.
#pragma once

#include <memory>
#include <string>

namespace cinder {

class DataSource {
public:
    DataSource(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string name_;
    std::string bytes_;
};

using DataSourceRef = std::shared_ptr<DataSource>;

}  // namespace cinder
