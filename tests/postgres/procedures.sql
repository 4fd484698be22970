-- The contract cases of every remote procedure (tests/contract/procedures.json), against the
-- migrations. The local backend's test runs the same cases over HTTP.
\set cases `cat "$CORVEL_CONTRACT_CASES"`
set search_path = public, tap;
begin;
select plan(test.cases_plan(:'cases'::jsonb, 1));
select * from test.contract(:'cases'::jsonb);
select * from finish();
rollback;
