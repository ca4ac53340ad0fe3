// The tables of the accounts in PostgreSQL and how a database is brought up to this build's
// version of them. Servers that start at the same moment on one database take turns.
#pragma once

#include "backends/postgres/postgres_connection.h"

#include <string>

namespace Tessel::Platform::Postgres {

// Makes the tables, or adds what the versions after the database's own brought, and checks
// the identifier key against the one the database was first given (storing it when none was).
// Empty when the database is ready; else why it is not.
std::string PrepareAccountSchema(Connection& connection, const std::string& identifierKeyCheck);

} // namespace Tessel::Platform::Postgres
