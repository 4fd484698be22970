-- The tools the pgTAP tests share: pgTAP itself (in a schema of its own, so "public" holds only
-- what the migrations made), statements run as a signed-in user or the anonymous role the way
-- PostgREST runs them, procedure calls with PostgREST's argument passing, seeding rows past the
-- policies, and the contract cases of tests/contract/procedures.json and bad-input.json.
create schema if not exists tap;
create extension if not exists pgtap schema tap;
create schema if not exists test;

-- From here on the statements run for `who` (none: the anonymous role) as the database's route
-- runs them, until the transaction or the surrounding block ends or the role and session are
-- reset. The PostgREST route: the token's claims name the user, and the statements run as its
-- role. The sign-in by login (backend/postgres/auth/logins.sql): the session's login names the
-- user (a login is made for one that has none yet), while the claims name somebody else, which
-- must count for nothing.
create or replace function test.become(who uuid) returns void
language plpgsql as $$
declare
  login text;
begin
  if to_regclass('auth.logins') is null then
    perform set_config('request.jwt.claims',
                       case when who is null then '{"role": "anon"}'
                            else json_build_object('sub', who, 'role', 'authenticated')::text end, true);
    execute format('set local role %I', case when who is null then 'anon' else 'authenticated' end);
    return;
  end if;
  perform set_config('request.jwt.claims', '{"sub": "dddddddd-dddd-4ddd-8ddd-dddddddddddd", "role": "authenticated"}', true);
  if who is null then
    set local role anon;
    return;
  end if;
  select l.login into login from auth.logins l where l.user_id = who;
  if login is null then
    login := format('user-%s@test', who);
    execute format('create role %I login in role authenticated, anon', login);
    insert into auth.logins (login, user_id, email) values (login, who, login);
  end if;
  execute format('set local session authorization %I', login);
end
$$;

-- The first column of the first row `query` answers when `who` runs it, as text, or "ERROR" and
-- the error code. Nothing of a failed statement stays.
create or replace function test.run_as(who uuid, query text) returns text
language plpgsql as $$
declare
  answer text;
begin
  perform test.become(who);
  execute query into answer;
  reset role;
  reset session authorization;
  return answer;
exception when others then
  return 'ERROR ' || sqlstate;
end
$$;

-- ${day}, ${day-3}: a day key; ${at-1 09:30}: that day's time; ${now-90m}, ${now+2}: from now in
-- minutes or days. Days are those of the app's fixed +9 h zone. ${x*1048576}: a long text.
create or replace function test.expand(value jsonb) returns jsonb
language plpgsql stable as $$
declare
  m text[];
  shift integer;
  today date := (now() at time zone interval '+09:00')::date;
begin
  case jsonb_typeof(value)
  when 'array' then
    return (select coalesce(jsonb_agg(test.expand(e) order by i), '[]') from jsonb_array_elements(value) with ordinality as x(e, i));
  when 'object' then
    return (select coalesce(jsonb_object_agg(k, test.expand(v)), '{}') from jsonb_each(value) as x(k, v));
  when 'string' then
    -- ${x*1048576}: that one character so many times.
    m := regexp_match(value #>> '{}', '^\$\{(.)\*(\d{1,8})\}$');
    if m is not null then
      return to_jsonb(repeat(m[1], m[2]::integer));
    end if;
    m := regexp_match(value #>> '{}', '^\$\{(day|at|now)([+-]\d{1,4})?(m)?(?: (\d\d):(\d\d))?\}$');
    if m is null then
      if value #>> '{}' like '${%' then raise exception 'unreadable date token %', value; end if;
      return value;
    end if;
    shift := coalesce(m[2]::integer, 0);
    if m[1] = 'now' and m[4] is null then
      return to_jsonb(now() + case when m[3] is null then make_interval(days => shift) else make_interval(mins => shift) end);
    elsif m[1] = 'day' and m[3] is null and m[4] is null then
      return to_jsonb(to_char(today + shift, 'YYYY-MM-DD'));
    elsif m[1] = 'at' and m[3] is null and m[4] is not null then
      return to_jsonb(((today + shift) + make_time(m[4]::integer, m[5]::integer, 0)) at time zone interval '+09:00');
    end if;
    raise exception 'unreadable date token %', value;
  else
    return value;
  end case;
end
$$;

-- The app's tables, those others point at first.
create or replace function test.tables_in_order() returns setof text
language sql stable as $$
  with recursive depth(relation, level) as (
    select c.oid, 0 from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
    union all
    select f.conrelid, d.level + 1
    from pg_constraint f join depth d on f.confrelid = d.relation
    where f.contype = 'f' and f.conrelid <> f.confrelid)
  select c.relname::text from depth d join pg_class c on c.oid = d.relation
  group by c.relname order by max(d.level), c.relname
$$;

-- Inserts {table: [row, …]} as the database's owner, past the policies; a row's missing columns
-- take their defaults.
create or replace function test.seed(tables jsonb) returns void
language plpgsql as $$
declare
  t text;
  r jsonb;
  columns text;
begin
  for t in select * from test.tables_in_order() loop
    for r in select test.expand(e) from jsonb_array_elements(coalesce(tables -> t, '[]')) e loop
      select string_agg(format('%I', k), ', ') into columns from jsonb_object_keys(r) k;
      execute format('insert into public.%I (%s) select %s from jsonb_populate_record(null::public.%I, $1)',
                     t, columns, columns, t) using r;
    end loop;
  end loop;
end
$$;

-- As test.seed, past the CHECKs of the seeded tables: a database whose rows were stored before a
-- CHECK existed and which got it since, not validated for them.
create or replace function test.seed_past_checks(tables jsonb) returns void
language plpgsql as $$
declare
  checks jsonb;
  k jsonb;
begin
  select coalesce(jsonb_agg(jsonb_build_object('t', c.conrelid::regclass::text, 'name', c.conname,
                                               'definition', regexp_replace(pg_get_constraintdef(c.oid), ' NOT VALID$', ''))), '[]')
    into checks
  from pg_constraint c
  where c.contype = 'c' and c.conrelid in (select to_regclass(format('public.%I', t)) from jsonb_object_keys(tables) t);
  for k in select * from jsonb_array_elements(checks) loop
    execute format('alter table %s drop constraint %I', k ->> 't', k ->> 'name');
  end loop;
  perform test.seed(tables);
  for k in select * from jsonb_array_elements(checks) loop
    execute format('alter table %s add constraint %I %s not valid', k ->> 't', k ->> 'name', k ->> 'definition');
  end loop;
end
$$;

create or replace function test.empty_tables() returns void
language plpgsql as $$
begin
  execute (select 'truncate ' || string_agg(format('public.%I', t), ', ') from test.tables_in_order() t);
end
$$;

-- A list in one order whatever order it came in, for comparing rows and answers as sets.
create or replace function test.sorted(list jsonb) returns jsonb
language sql immutable as $$
  select case when jsonb_typeof(list) = 'array'
              then (select coalesce(jsonb_agg(e order by e::text), '[]') from jsonb_array_elements(list) e)
              else list end
$$;

-- Every row of `t` (all users'), with only `columns`.
create or replace function test.rows(t text, columns text[]) returns jsonb
language plpgsql stable as $$
declare
  answer jsonb;
begin
  execute format('select coalesce(jsonb_agg(x order by x::text), ''[]'') from'
                 ' (select (select jsonb_object_agg(c, to_jsonb(r) -> c) from unnest($1) c) x from public.%I r) s', t)
    into answer using columns;
  return answer;
end
$$;

-- Runs `statement`, which answers one jsonb value, as `who` with `argument` as $1: {"result": the
-- answer} or {"error": its SQLSTATE, "message": …}. Nothing of a failed statement stays.
create or replace function test.execute_as(who uuid, statement text, argument anyelement) returns jsonb
language plpgsql as $$
declare
  answer jsonb;
begin
  perform test.become(who);
  execute statement into answer using argument;
  reset role;
  reset session authorization;
  return jsonb_build_object('result', answer);
exception when others then
  return jsonb_build_object('error', sqlstate, 'message', sqlerrm);
end
$$;

-- Calls public.`procedure` as `who` the way PostgREST does with a JSON body `args`: each argument
-- read from the body as the parameter's type, left out when the body has no such key. Answers
-- {"result": the JSON answer} (a set of rows as a list, nothing as null) or {"error": code}.
create or replace function test.call(who uuid, procedure text, args jsonb) returns jsonb
language plpgsql as $$
declare
  p pg_proc;
  definitions text;
  arguments text;
  query text;
begin
  select * into strict p from pg_proc where oid = to_regproc('public.' || procedure);
  select string_agg(format('%I %s', n, format_type(ty, null)), ', '), string_agg(format('%I => a.%I', n, n), ', ')
    into definitions, arguments
  from unnest(p.proargnames, coalesce(p.proallargtypes, p.proargtypes::oid[]),
              coalesce(p.proargmodes, array_fill('i'::"char", array[cardinality(coalesce(p.proargnames, '{}'))]))) as x(n, ty, mode)
  where mode in ('i', 'b') and args ? n;
  query := case
    when p.proretset then format('select coalesce(jsonb_agg(to_jsonb(r)), ''[]'') from %s public.%I(%s) r',
                                 case when definitions is null then '' else format('jsonb_to_record($1) as a(%s),', definitions) end,
                                 procedure, coalesce(arguments, ''))
    when p.prorettype = 'void'::regtype then format('select null::jsonb from (select public.%I(%s) %s) x', procedure,
                                 coalesce(arguments, ''),
                                 case when definitions is null then '' else format('from jsonb_to_record($1) as a(%s)', definitions) end)
    else format('select to_jsonb(public.%I(%s)) %s', procedure, coalesce(arguments, ''),
                case when definitions is null then '' else format('from jsonb_to_record($1) as a(%s)', definitions) end)
  end;
  return test.execute_as(who, query, args);
end
$$;

-- How many tests the cases of `document` make: `per_case` for each case's answer, and one for each
-- table whose rows a case lists.
create or replace function test.cases_plan(document jsonb, per_case integer) returns integer
language sql immutable as $$
  select coalesce(sum(per_case + (select count(*) from jsonb_object_keys(coalesce(c -> 'rows', '{}')))), 0)::integer
  from jsonb_array_elements(document -> 'cases') c
$$;

-- The tables case `c` lists under "rows", each compared with every row of it afterwards (all
-- users', only the columns named, in any order).
create or replace function test.case_rows(c jsonb) returns setof text
language plpgsql as $$
declare
  t text;
  expected jsonb;
  columns text[];
begin
  for t in select jsonb_object_keys(coalesce(c -> 'rows', '{}')) loop
    expected := test.expand(c -> 'rows' -> t);
    select array_agg(distinct k) into columns from jsonb_array_elements(expected) r, jsonb_object_keys(r) k;
    return next tap.is(test.rows(t, coalesce(columns, '{}')), test.sorted(expected), format('%s: rows of %s', c ->> 'name', t));
  end loop;
end
$$;

-- Runs every case on empty tables: seeds its rows, makes its call as its user and compares the
-- answer (or the error code) and the rows it lists afterwards.
create or replace function test.contract(document jsonb) returns setof text
language plpgsql as $$
declare
  c jsonb;
  outcome jsonb;
  who uuid;
begin
  for c in select e from jsonb_array_elements(document -> 'cases') e loop
    perform test.empty_tables();
    if coalesce((c ->> 'seedPastChecks')::boolean, false) then
      perform test.seed_past_checks(coalesce(c -> 'seed', '{}'));
    else
      perform test.seed(coalesce(c -> 'seed', '{}'));
    end if;
    who := document -> 'users' ->> (c ->> 'as');
    outcome := test.call(who, c ->> 'call', coalesce(c -> 'args', '{}'));
    if c ? 'error' then
      return next tap.is(outcome ->> 'error', c ->> 'error', format('%s: error %s (%s)', c ->> 'name', c ->> 'error', outcome));
    else
      return next tap.is(test.sorted(outcome -> 'result'), test.sorted(c -> 'result'),
                         format('%s: answer (%s)', c ->> 'name', outcome));
    end if;
    return query select * from test.case_rows(c);
  end loop;
end
$$;

-- The condition of one PostgREST filter "column=op.value" on the row `r`.
create or replace function test.filter(filter text) returns text
language plpgsql immutable as $$
declare
  m text[] := regexp_match(filter, '^([^=]+)=(eq|neq|gt|gte|lt|lte|is|in)\.(.*)$');
begin
  if m is null then raise exception 'unreadable filter %', filter; end if;
  return case m[2]
    when 'is' then format('r.%I is %s', m[1], case lower(m[3]) when 'null' then 'null' when 'true' then 'true'
                                                                when 'false' then 'false' end)
    when 'in' then format('r.%I in (%s)', m[1],
                          (select string_agg(format('%L', v), ', ') from regexp_split_to_table(trim(both '()' from m[3]), ',') v))
    else format('r.%I %s %L', m[1], case m[2] when 'eq' then '=' when 'neq' then '<>' when 'gt' then '>' when 'gte' then '>='
                                             when 'lt' then '<' else '<=' end, m[3])
  end;
end
$$;

-- The statement PostgREST runs for `method` on table `t` with the body `payload` (bound as $1):
-- an insert lists only the keys of the body's first row, so the others take their defaults; with
-- "resolution=" in `prefer` it is an upsert on "on_conflict", else on the primary key. The
-- statement answers how many rows it read or wrote.
create or replace function test.request_statement(method text, t text, query text, prefer text, payload json) returns text
language plpgsql stable as $$
declare
  filters text := 'true';
  conflict text;
  part text;
  keys text;
  updates text;
  statement text;
begin
  for part in select p from regexp_split_to_table(coalesce(query, ''), '&') p where p <> '' loop
    if part ~ '^(select|order|limit|offset|columns)=' then
      continue;
    elsif part like 'on_conflict=%' then
      conflict := (select string_agg(format('%I', trim(c)), ', ') from regexp_split_to_table(substr(part, 13), ',') c);
    else
      filters := filters || ' and ' || test.filter(part);
    end if;
  end loop;
  if method in ('POST', 'PATCH') then
    select string_agg(format('%I', k), ', '), string_agg(format('%I = excluded.%I', k, k), ', ')
      into keys, updates
    from json_object_keys(case when json_typeof(payload) = 'array' then payload -> 0 else payload end) k;
  end if;
  if conflict is null then
    select string_agg(format('%I', a.attname), ', ' order by a.attnum) into conflict
    from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
    where i.indrelid = to_regclass(format('public.%I', t)) and i.indisprimary;
  end if;
  statement := case method
    when 'GET' then format('select 1 from public.%I r where %s', t, filters)
    -- Where people sign in with logins of their own, the backend deletes through auth.delete_own.
    when 'DELETE' then case when to_regprocedure('auth.delete_own(anyelement, tid[])') is null
                            then format('delete from public.%I r where %s returning 1', t, filters)
                            else format('select 1 from auth.delete_own(null::public.%I, array(select r.ctid from public.%I r where %s))',
                                        t, t, filters) end
    when 'PATCH' then format('update public.%I r set %s from json_populate_record(null::public.%I, $1) b where %s returning 1',
                             t, (select string_agg(format('%I = b.%I', k, k), ', ') from json_object_keys(payload) k), t, filters)
    when 'POST' then format('insert into public.%I as r (%s) select %s from json_populate_recordset(null::public.%I, $1) %s returning 1',
                            t, keys, keys, t,
                            case when coalesce(prefer, '') !~ 'resolution=' then ''
                                 when prefer ~ 'resolution=ignore-duplicates' then format('on conflict (%s) do nothing', conflict)
                                 else format('on conflict (%s) do update set %s', conflict, updates) end)
  end;
  return format('with w as (%s) select to_jsonb(count(*)) from w', statement);
end
$$;

-- A request of `who` (none: the anonymous role) as PostgREST runs it, with the body's raw bytes:
-- {"result": rows read or written} or {"error": the SQLSTATE}, also of a body PostgreSQL cannot
-- read. Nothing of a refused request stays.
create or replace function test.request(who uuid, method text, t text, query text, prefer text, body bytea)
returns jsonb
language plpgsql as $$
declare
  payload json;
  statement text;
begin
  begin
    payload := convert_from(body, 'UTF8')::json;
    if method = 'POST' and json_typeof(payload) = 'object' then payload := json_build_array(payload); end if;
    statement := test.request_statement(method, t, query, prefer, payload);
  exception when others then
    return jsonb_build_object('error', sqlstate, 'message', sqlerrm);
  end;
  return test.execute_as(who, statement, payload);
end
$$;

-- The HTTP status PostgREST answers for `code`, or for an accepted request without one.
create or replace function test.http_status(code text, anonymous boolean, method text, prefer text) returns integer
language sql immutable as $$
  select case
    when code is null then case method when 'POST' then 201 when 'GET' then 200
                                       else case when coalesce(prefer, '') ~ 'return=representation' then 200 else 204 end end
    when code = '42501' then case when anonymous then 401 else 403 end
    when code in ('23503', '23505') then 409
    when code in ('42P01', '42883') then 404
    when code ~ '^(08|53)' then 503
    when code ~ '^(09|25|2D|38|39|3B|40|54|55|57|58|F0|HV|P0|XX)' and code <> 'P0001' then 500
    else 400
  end
$$;

-- The bad-input document as jsonb. A jsonb text cannot hold a NUL, so the escape "\u0000" is read
-- as the six characters it is written with, and turned back into the escape in the request body.
create or replace function test.bad_input_document(file text) returns jsonb
language sql immutable as $$
  select replace(file, '\u0000', '\\u0000')::jsonb
$$;

-- Runs every case of tests/contract/bad-input.json on empty tables: seeds its rows, sends its
-- request as its user and compares the error code (none for an accepted request), the HTTP status
-- PostgREST gives for that outcome, and the rows it lists afterwards.
create or replace function test.bad_input(document jsonb) returns setof text
language plpgsql as $$
declare
  c jsonb;
  who uuid;
  body bytea;
  outcome jsonb;
begin
  for c in select e from jsonb_array_elements(document -> 'cases') e loop
    perform test.empty_tables();
    perform test.seed(coalesce(c -> 'seed', '{}'));
    who := document -> 'users' ->> (c ->> 'as');
    body := case when c ? 'bodyBase64' then decode(c ->> 'bodyBase64', 'base64')
                 when c ? 'body' then convert_to(replace(test.expand(c -> 'body')::text, '\\u0000', '\u0000'), 'UTF8') end;
    outcome := test.request(who, c ->> 'method', c ->> 'table', c ->> 'query', c ->> 'prefer', body);
    return next tap.is(outcome ->> 'error', c ->> 'code',
                       format('%s: %s (%s)', c ->> 'name', coalesce('error ' || (c ->> 'code'), 'accepted'), left(outcome::text, 300)));
    return next tap.is(test.http_status(c ->> 'code', who is null, c ->> 'method', c ->> 'prefer'), (c ->> 'status')::integer,
                       format('%s: status %s', c ->> 'name', c ->> 'status'));
    return query select * from test.case_rows(c);
  end loop;
end
$$;
