-- Everything the app calls is in the migrations (tests/contract/schema.json, which the local
-- backend's test checks against the app's sources): its tables with the columns it uses, the
-- keys its upserts and client-made ids conflict on, its procedures with the arguments it sends,
-- and each role's grants exactly as the app needs them. Every table keeps rows to their owner.
\set manifest `cat "$CORVEL_SCHEMA_MANIFEST"`
set search_path = public, tap;
begin;

create function pg_temp.key_exists(t text, columns text[]) returns boolean
language sql stable as $$
  select exists (
    select from pg_constraint c
    where c.conrelid = format('public.%I', t)::regclass and c.contype in ('p', 'u')
      and (select array_agg(a.attname::text order by a.attname)
           from pg_attribute a where a.attrelid = c.conrelid and a.attnum = any (c.conkey))
          = (select array_agg(x order by x) from unnest(columns) x))
$$;

create function pg_temp.procedure_arguments(p text) returns text[]
language sql stable as $$
  select array_agg(n order by i)
  from pg_proc f, unnest(f.proargnames, coalesce(f.proargmodes, array_fill('i'::"char", array[cardinality(coalesce(f.proargnames, '{}'))])))
       with ordinality as x(n, mode, i)
  where f.oid = to_regproc('public.' || p) and mode in ('i', 'b')
$$;

-- The statements `who` may send to table `t`. Where people sign in with logins of their own they
-- update column by column and delete through auth.delete_own (no right to lock a whole table),
-- which counts here as the right to update or delete.
create function pg_temp.statements(who text, t text) returns text[]
language sql as $$
  select coalesce(array_agg(p order by p), '{}') from unnest(array['DELETE', 'INSERT', 'REFERENCES', 'SELECT', 'TRIGGER', 'TRUNCATE', 'UPDATE']) p
  where has_table_privilege(who, format('public.%I', t), p)
     or (p = 'UPDATE' and not exists (select from pg_attribute a where a.attrelid = format('public.%I', t)::regclass and a.attnum > 0
                                        and not a.attisdropped and not has_column_privilege(who, a.attrelid, a.attnum, 'update')))
     or (p = 'DELETE' and who = 'authenticated' and to_regprocedure('auth.delete_own(anyelement, tid[])') is not null
         and has_function_privilege(who, 'auth.delete_own(anyelement, tid[])', 'execute')
         and has_table_privilege('corvel_removals', format('public.%I', t), 'delete'))
$$;

create function pg_temp.checks(m jsonb) returns setof text
language plpgsql as $$
declare
  t text;
  spec jsonb;
  c text;
  k jsonb;
  p text;
  arguments jsonb;
begin
  return next tables_are('public', array(select jsonb_object_keys(m -> 'tables')), 'the app''s tables, and no others');
  for t, spec in select * from jsonb_each(m -> 'tables') loop
    for c in select jsonb_array_elements_text(spec -> 'columns') loop
      return next has_column('public', t, c, format('%s has %s', t, c));
    end loop;
    for k in select jsonb_array_elements(spec -> 'keys') loop
      return next ok(pg_temp.key_exists(t, array(select jsonb_array_elements_text(k))),
                     format('%s is unique on %s', t, k));
    end loop;
    return next ok((select relrowsecurity from pg_class where oid = format('public.%I', t)::regclass),
                   format('%s keeps rows to their owner', t));
    return next is(pg_temp.statements('authenticated', t),
                   array(select upper(g) from jsonb_array_elements_text(spec -> 'grants') g order by 1),
                   format('a signed-in user sends only the app''s statements to %s', t));
    return next is(pg_temp.statements('anon', t),
                   array(select upper(g) from jsonb_array_elements_text(coalesce(spec -> 'anonymous', '[]')) g order by 1),
                   format('nobody signed in sends only the app''s statements to %s', t));
  end loop;
  return next functions_are('public', array(select jsonb_object_keys(m -> 'procedures')),
                            'the app''s procedures, and no others');
  for p, arguments in select * from jsonb_each(m -> 'procedures') loop
    return next ok(array(select jsonb_array_elements_text(arguments)) <@ coalesce(pg_temp.procedure_arguments(p), '{}'),
                   format('%s takes %s', p, arguments));
    return next ok(has_function_privilege('authenticated', to_regproc('public.' || p), 'execute')
                   and not has_function_privilege('anon', to_regproc('public.' || p), 'execute'),
                   format('only a signed-in user calls %s', p));
  end loop;
end
$$;

create function pg_temp.plan_for(m jsonb) returns integer
language sql immutable as $$
  select 2 + 2 * (select count(*) from jsonb_object_keys(m -> 'procedures'))::integer
           + (select sum(jsonb_array_length(v -> 'columns') + jsonb_array_length(v -> 'keys') + 3)
              from jsonb_each(m -> 'tables') x(k, v))::integer
$$;

select plan(pg_temp.plan_for(:'manifest'::jsonb));
select * from pg_temp.checks(:'manifest'::jsonb);
select * from finish();
rollback;
