#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// One JSON value. Objects keep their members in file order (and every member, duplicates included);
// numbers keep the text they were read from, so a value carried through unchanged is written back as
// it was read. The manifests of the system's aerial stores are read and written through it.
class AerialJSONValue {
public:
    enum class Kind { string, integer, double_, boolean, object, array, null };
    using Member = std::pair<QString, AerialJSONValue>;
    using Object = std::vector<Member>;
    using Array = std::vector<AerialJSONValue>;

    AerialJSONValue() = default; // null
    AerialJSONValue(const QString& text);
    AerialJSONValue(const char* text);
    AerialJSONValue(qint64 integer);
    AerialJSONValue(int integer) : AerialJSONValue(qint64(integer)) {}
    AerialJSONValue(double number);
    AerialJSONValue(bool boolean);
    AerialJSONValue(Object members);
    AerialJSONValue(Array elements);

    static AerialJSONValue object() { return AerialJSONValue(Object{}); }
    static AerialJSONValue array() { return AerialJSONValue(Array{}); }

    // Throws DecodingError (data corrupted) for text that is not one JSON value in UTF-8.
    static AerialJSONValue parse(const QByteArray& json);
    // Indented, one member per line, "/" left unescaped, members in their order.
    QByteArray toPrettyJson() const;

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::null; }
    bool isString() const { return kind_ == Kind::string; }
    bool isObject() const { return kind_ == Kind::object; }
    bool isArray() const { return kind_ == Kind::array; }
    bool isBool() const { return kind_ == Kind::boolean; }
    bool isInteger() const { return kind_ == Kind::integer; }
    bool isNumber() const { return kind_ == Kind::integer || kind_ == Kind::double_; }

    QString toString() const { return string_; }
    qint64 toInteger() const { return integer_; }
    double toDouble() const { return kind_ == Kind::integer ? double(integer_) : double_; }
    bool toBool() const { return boolean_; }

    const Object& members() const { return object_; }
    Object& members() { return object_; }
    const Array& elements() const { return array_; }
    Array& elements() { return array_; }

    // The first member with this key, or null when there is none (or this is not an object).
    const AerialJSONValue* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Replaces the value of the first member with this key, or appends the member.
    void set(const QString& key, AerialJSONValue value);
    // Removes every member with this key.
    void remove(const QString& key);
    void append(AerialJSONValue element) { array_.push_back(std::move(element)); }

    // Deep equality; numbers compare by value, object members by key regardless of order.
    friend bool operator==(const AerialJSONValue& a, const AerialJSONValue& b);

private:
    friend class AerialJSONParser;
    void write(QByteArray& out, int indent) const;

    Kind kind_ = Kind::null;
    QString string_;
    qint64 integer_ = 0;
    double double_ = 0;
    bool boolean_ = false;
    QByteArray numberText_;
    Object object_;
    Array array_;
};
