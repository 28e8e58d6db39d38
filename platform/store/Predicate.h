#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class ManagedObject;
struct EntityDescription;

// A condition on the objects of a fetch: comparisons of an attribute, or of an attribute reached
// through one to-one relationship ("catalog.recordID"), combined with AND, OR and NOT. Values are
// always bound, never written into SQL. A comparison with an invalid QVariant tests for no value.
class Predicate {
public:
    enum class Operator {
        equal,
        notEqual,
        less,
        lessOrEqual,
        greater,
        greaterOrEqual,
        in,
        beginsWith,
        containsCaseInsensitive
    };

    static Predicate compare(const QString& keyPath, Operator op, const QVariant& value);
    static Predicate equal(const QString& keyPath, const QVariant& value)
    {
        return compare(keyPath, Operator::equal, value);
    }
    static Predicate in(const QString& keyPath, const QVariantList& values);
    static Predicate in(const QString& keyPath, const QStringList& values);
    static Predicate allOf(const QList<Predicate>& predicates);
    static Predicate anyOf(const QList<Predicate>& predicates);
    static Predicate negation(const Predicate& predicate);

    Predicate operator&&(const Predicate& other) const { return allOf({*this, other}); }
    Predicate operator||(const Predicate& other) const { return anyOf({*this, other}); }
    Predicate operator!() const { return negation(*this); }

    // Checks every key against the entity; throws StoreError (invalidFetch).
    void validate(const EntityDescription& entity) const;
    // SQL over the table alias "t", with its values appended to `bindings` in order.
    QString sql(const EntityDescription& entity, QVariantList& bindings) const;
    // The same test on an object's current, possibly unsaved values.
    bool evaluate(const ManagedObject& object) const;

private:
    enum class Kind { comparison, all, any, negation };
    struct Node;
    explicit Predicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};
