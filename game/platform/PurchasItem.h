// One store item as the platform describes it. Only the item-list parser makes them.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace velmora {

class PurchasItem {
public:
    PurchasItem() = default;
    PurchasItem(std::string identifer, std::string title, std::string description,
                std::string price)
        : identifer_(std::move(identifer)), title_(std::move(title)),
          description_(std::move(description)), price_(std::move(price)) {}

    const std::string& Identifer() const { return identifer_; }
    void SetIdentifer(std::string v) { identifer_ = std::move(v); }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string v) { title_ = std::move(v); }
    const std::string& Description() const { return description_; }
    void SetDescription(std::string v) { description_ = std::move(v); }
    // Display text, formatted by the store.
    const std::string& Price() const { return price_; }
    void SetPrice(std::string v) { price_ = std::move(v); }

    friend bool operator==(const PurchasItem&, const PurchasItem&) = default;

private:
    std::string identifer_;
    std::string title_;
    std::string description_;
    std::string price_;
};

// Store items by identifier.
using PurchasItems = std::map<std::string, PurchasItem>;

} // namespace velmora
