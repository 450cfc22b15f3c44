#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zintor::server {

/// A value for one parameter of a statement. Every value from outside goes into a statement as one,
/// never into its SQL text.
struct SqlValue {
    enum class Kind { Text, Int, Real, Bool, Bytes };

    Kind kind = Kind::Text;
    std::string text;
    int64_t number = 0;
    double real = 0;

    SqlValue(std::string value) : text(std::move(value)) {}
    SqlValue(const char* value) : text(value) {}
    SqlValue(int64_t value) : kind(Kind::Int), number(value) {}
    SqlValue(bool value) : kind(Kind::Bool), number(value ? 1 : 0) {}
    SqlValue(double value) : kind(Kind::Real), real(value) {}
    /// Raw bytes (a recording, a hash), stored as a blob.
    static SqlValue Bytes(std::string bytes) {
        SqlValue value(std::move(bytes));
        value.kind = Kind::Bytes;
        return value;
    }
};

/// A statement's answer in one form for every engine: each column of each row as text (whole numbers
/// in decimal, flags as "1" or "0", reals with every digit, bytes as they are), and how many rows the
/// statement changed.
struct SqlRows {
    std::vector<std::vector<std::string>> rows;
    int64_t changed = 0;

    int Count() const { return int(rows.size()); }
    const std::string& Text(int row, int column) const { return rows[size_t(row)][size_t(column)]; }
    int64_t Int(int row, int column) const;
    double Real(int row, int column) const;
    bool Bool(int row, int column) const { return Text(row, column) == "1"; }
};

/// One connection held for one call or one transaction. Statements write their parameters as `?`; a
/// driver that numbers them ($1, $2) renumbers them. A failure throws StorageUnavailable when the
/// database is away or busy (the call can be tried again), std::runtime_error for a fault.
class SqlSession {
public:
    virtual ~SqlSession() = default;

    virtual SqlRows Run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    /// Several statements without parameters (a schema).
    virtual void Script(const char* sql) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    /// Never throws: a connection it fails on is given up.
    virtual void Rollback() noexcept = 0;

    /// Runs body inside one transaction: committed when it returns, rolled back when it throws.
    template <typename Body> auto Transaction(Body body) {
        Begin();
        try {
            auto result = body();
            Commit();
            return result;
        } catch (...) {
            Rollback();
            throw;
        }
    }
};

} // namespace zintor::server
