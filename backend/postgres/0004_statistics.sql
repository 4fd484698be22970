-- Row security hides other people's rows, not the planner's estimates: EXPLAIN of a filter on a
-- value shows how many rows the statistics expect for it, so with statistics of their columns a
-- signed-in person could tell which window titles, addresses or to-do titles someone else has
-- and spell them out a letter at a time. The tables of people's rows keep no statistics of any
-- column: ANALYZE counts their rows and nothing more, and the planner estimates every filter the
-- same. Every read the app sends starts with the owner's id on an index that leads with it, which
-- needs no statistics to be chosen.
-- Safe to apply again; a table added later gets the same when this file is applied after it.

do $$
declare
  col record;
  super boolean;
begin
  for col in
    select c.oid::regclass as tab, a.attname
    from pg_catalog.pg_class c
    join pg_catalog.pg_attribute a on a.attrelid = c.oid
    where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p') and c.relname <> 'app_config'
      and a.attnum > 0 and not a.attisdropped and a.attstattarget <> 0
  loop
    execute pg_catalog.format('alter table %s alter column %I set statistics 0', col.tab, col.attname);
  end loop;
  -- What analyses before this kept stays until it is removed, which only a superuser may do.
  select r.rolsuper into super from pg_catalog.pg_roles r where r.rolname = current_user;
  if super then
    delete from pg_catalog.pg_statistic s
    using pg_catalog.pg_class c
    where s.starelid = c.oid and c.relnamespace = 'public'::regnamespace and c.relname <> 'app_config';
  elsif exists (select from pg_catalog.pg_stats s where s.schemaname = 'public' and s.tablename <> 'app_config') then
    raise warning 'the planner still holds statistics of people''s rows; apply the migrations as a superuser to remove them';
  end if;
end
$$;
