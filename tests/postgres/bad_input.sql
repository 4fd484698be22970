-- The bad-input cases (tests/contract/bad-input.json), against the migrations: each request as
-- the statement PostgREST runs for it, as its role. The local backend's test sends the same
-- cases over HTTP.
\set cases `cat "$CORVEL_BAD_INPUT_CASES"`
set search_path = public, tap;
begin;
select plan(test.cases_plan(test.bad_input_document(:'cases'), 2));
select * from test.bad_input(test.bad_input_document(:'cases'));
select * from finish();
rollback;
