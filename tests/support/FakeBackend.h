#pragma once

// The tests drive the product's local backend in-process under the names they have always used:
// the tables the program ships, made from the migrations.
#include "backendserver/http/LocalBackend.h"

namespace corvel::test {

using FakeBackend = corvel::LocalBackend;
using FakeRequest = corvel::LocalRequest;
using FakeResponse = corvel::LocalResponse;

} // namespace corvel::test
