#pragma once

#include "backendserver/schema/SchemaModel.h"

#include <QList>
#include <QString>

// The reader of the migrations' SQL: statements split as PostgreSQL splits them (quotes, dollar
// quotes, comments), tokens, and the DDL subset the migrations use.
namespace corvel::db {

enum class TokenKind { Word, QuotedName, String, Number, Symbol, DollarBody, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text; // words lower case; strings and dollar bodies without their quotes
};

// The statements of a SQL text, without comments, in their order (each without its ";").
QStringList splitStatements(const QString& sql);
// The tokens of one statement.
QList<Token> tokenize(const QString& statement);

// A CHECK or policy expression of the subset the model holds (see Expr). Throws SchemaError.
Expr parseExpression(const QString& text);

// Applies migrations, each (file name, SQL text), in their order to `schema`. Throws SchemaError
// naming the file and the statement it cannot read.
void applyMigrations(Schema& schema, const QList<QPair<QString, QString>>& migrations);

} // namespace corvel::db
