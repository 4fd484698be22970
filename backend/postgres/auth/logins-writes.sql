-- How people change rows where each signs in with a login of their own (after the numbered
-- migrations, which grant the request role whole tables). PostgreSQL lets whoever may update a
-- whole table, or delete from it, take any lock on it, up to one that stops every other person's
-- reads and writes there until it is let go. So here a person updates column by column, which
-- allows no such lock, and deletes only through auth.delete_own, which removes rows of their own
-- from the tables the app deletes from. An insert still takes the lock a write takes, which
-- holds up nobody's reads or writes.
-- Safe to apply again.

do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'corvel_removals') then
    create role corvel_removals nologin noinherit;
  end if;
end
$$;
grant usage on schema auth to corvel_removals;
grant execute on function auth.uid() to corvel_removals;
-- Granted again below, after the request role's grants, so a second apply leaves them as the first.
revoke all on all tables in schema public from corvel_removals;

do $$
declare
  tab regclass;
  columns text;
begin
  for tab in
    select c.oid::regclass from pg_catalog.pg_class c
    where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
    order by 1
  loop
    if pg_catalog.has_table_privilege('authenticated', tab, 'update') then
      select pg_catalog.string_agg(pg_catalog.quote_ident(a.attname), ', ' order by a.attnum) into columns
      from pg_catalog.pg_attribute a where a.attrelid = tab and a.attnum > 0 and not a.attisdropped;
      execute pg_catalog.format('revoke update on table %s from authenticated', tab);
      execute pg_catalog.format('grant update (%s) on table %s to authenticated', columns, tab);
    end if;
    if pg_catalog.has_table_privilege('authenticated', tab, 'delete') then
      execute pg_catalog.format('revoke delete on table %s from authenticated', tab);
      execute pg_catalog.format('grant select, delete on table %s to corvel_removals', tab);
      execute pg_catalog.format('drop policy if exists removals on %s', tab);
      execute pg_catalog.format('create policy removals on %s for all to corvel_removals'
                                ' using (user_id = (select auth.uid())) with check (false)', tab);
    end if;
  end loop;
end
$$;

-- Deletes the caller's rows of the table `p_rows` is a row type of, among the rows at `p_places`
-- (the places a read of the caller's found them at), and answers them. The backend sends
-- DELETE ... WHERE <filter> as delete_own(null::<table>, array(select ctid from <table> where
-- <filter>)), so the filter is read as the caller, under their policies. A row moved by a write
-- in between is not deleted.
create or replace function auth.delete_own(p_rows anyelement, p_places tid[]) returns setof anyelement
language plpgsql security definer set search_path = '' as $$
declare
  tab regclass := pg_catalog.pg_typeof(p_rows)::text::regclass;
begin
  if not pg_catalog.has_table_privilege('corvel_removals', tab, 'delete') then
    raise exception 'permission denied for table %', tab using errcode = '42501';
  end if;
  return query execute pg_catalog.format(
    'delete from %s r where r.ctid = any ($1) and r.user_id = (select auth.uid()) returning r.*', tab) using p_places;
end
$$;
alter function auth.delete_own(anyelement, tid[]) owner to corvel_removals;
revoke all on function auth.delete_own(anyelement, tid[]) from public, anon;
grant execute on function auth.delete_own(anyelement, tid[]) to authenticated;
