-- What one person may keep in a database shared with other people, so that nobody fills the
-- server or makes the others' reads slow with rows of their own: a row's size, and all the rows
-- of one person together, both counted in bytes of the row's text form. A write that would pass
-- either is refused with 54000 and changes nothing; deleting and shrinking rows is always taken,
-- so a person over the limit (rows kept from before, a limit lowered) gets back under it.
-- A computer's own file holds one person's rows, so only a shared database gets this: it is
-- applied after the numbered migrations (backend/postgres/apply, corvelfocus-backend --migrate).
-- The administrator may change the limits (update app_private.storage_limits as its owner).
-- Safe to apply again.

create table if not exists app_private.storage_limits (
  one boolean not null default true,
  row_bytes bigint not null default 2097152,
  person_bytes bigint not null default 1073741824,
  constraint storage_limits_pkey primary key (one),
  constraint storage_limits_one check (one),
  constraint storage_limits_positive check (row_bytes > 0 and person_bytes > 0)
);
insert into app_private.storage_limits (one) values (true) on conflict do nothing;

-- Bytes each person's rows hold now, kept by the triggers below.
create table if not exists app_private.storage_used (
  user_id uuid not null,
  bytes bigint not null,
  constraint storage_used_pkey primary key (user_id)
);
revoke all on table app_private.storage_limits, app_private.storage_used from public, anon, authenticated;
grant select on table app_private.storage_limits to corvel_procedure_owner;
grant select, insert, update on table app_private.storage_used to corvel_procedure_owner;

-- Adds the bytes each user's rows of one statement gained (or lost) and refuses the statement
-- when a user's rows grew past their limit.
create or replace function app_private.count_storage(p_table text, p_changes jsonb) returns void
language plpgsql security definer set search_path = '' as $$
declare
  limits app_private.storage_limits;
  change record;
  total bigint;
begin
  select * into limits from app_private.storage_limits l where l.one;
  for change in select (e.key)::uuid as user_id, (e.value)::bigint as bytes from pg_catalog.jsonb_each_text(p_changes) e loop
    insert into app_private.storage_used as u (user_id, bytes) values (change.user_id, change.bytes)
    on conflict (user_id) do update set bytes = u.bytes + excluded.bytes
    returning u.bytes into total;
    if change.bytes > 0 and total > limits.person_bytes then
      raise exception 'a person''s rows may hold % bytes in all; these rows of % would make it % bytes',
        limits.person_bytes, p_table, total
        using errcode = '54000', hint = 'delete rows that are no longer needed';
    end if;
  end loop;
end
$$;

-- Refuses the statement when the largest row it wrote (`p_largest` bytes; none when it wrote
-- none) is over the limit of one row.
create or replace function app_private.check_row_size(p_table text, p_largest bigint) returns void
language plpgsql security definer set search_path = '' as $$
declare
  most bigint := (select l.row_bytes from app_private.storage_limits l where l.one);
begin
  if p_largest > most then
    raise exception 'a row of % may hold % bytes; this one holds %', p_table, most, p_largest using errcode = '54000';
  end if;
end
$$;

-- The statement triggers of each table: the rows a statement added, changed or removed, in the
-- transition tables "added" and "removed". Each row's size is its text form's.
create or replace function app_private.storage_inserted() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  perform app_private.check_row_size(tg_table_name, (select pg_catalog.max(pg_catalog.octet_length(r::text)) from added r));
  perform app_private.count_storage(tg_table_name, (
    select pg_catalog.jsonb_object_agg(s.user_id, s.bytes)
    from (select r.user_id, pg_catalog.sum(pg_catalog.octet_length(r::text)) as bytes from added r group by r.user_id) s));
  return null;
end
$$;

create or replace function app_private.storage_updated() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  perform app_private.check_row_size(tg_table_name, (select pg_catalog.max(pg_catalog.octet_length(r::text)) from added r));
  perform app_private.count_storage(tg_table_name, (
    select pg_catalog.jsonb_object_agg(s.user_id, s.bytes)
    from (select c.user_id, pg_catalog.sum(c.bytes) as bytes
          from (select r.user_id, pg_catalog.octet_length(r::text) as bytes from added r
                union all
                select r.user_id, -pg_catalog.octet_length(r::text) from removed r) c
          group by c.user_id) s));
  return null;
end
$$;

create or replace function app_private.storage_deleted() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  perform app_private.count_storage(tg_table_name, (
    select pg_catalog.jsonb_object_agg(s.user_id, -s.bytes)
    from (select r.user_id, pg_catalog.sum(pg_catalog.octet_length(r::text)) as bytes from removed r group by r.user_id) s));
  return null;
end
$$;

alter function app_private.count_storage(text, jsonb) owner to corvel_procedure_owner;
alter function app_private.check_row_size(text, bigint) owner to corvel_procedure_owner;
alter function app_private.storage_inserted() owner to corvel_procedure_owner;
alter function app_private.storage_updated() owner to corvel_procedure_owner;
alter function app_private.storage_deleted() owner to corvel_procedure_owner;
revoke all on function app_private.count_storage(text, jsonb), app_private.check_row_size(text, bigint), app_private.storage_inserted(),
  app_private.storage_updated(), app_private.storage_deleted() from public, anon, authenticated;

-- Every table of people's rows, a table added later included. A table that gets its triggers
-- here for the first time has its rows counted once: its triggers are made first, and making
-- them holds off writes to it until this file is applied.
do $$
declare
  tab text;
  fresh boolean;
begin
  for tab in
    select c.relname from pg_catalog.pg_class c
    join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attname = 'user_id' and not a.attisdropped
    where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
    order by 1
  loop
    fresh := not exists (select from pg_catalog.pg_trigger t where t.tgrelid = pg_catalog.format('public.%I', tab)::regclass
                                                               and t.tgname = 'storage_inserted');
    execute pg_catalog.format('drop trigger if exists storage_inserted on public.%I', tab);
    execute pg_catalog.format('create trigger storage_inserted after insert on public.%I referencing new table as added'
                              ' for each statement execute function app_private.storage_inserted()', tab);
    execute pg_catalog.format('drop trigger if exists storage_updated on public.%I', tab);
    execute pg_catalog.format('create trigger storage_updated after update on public.%I referencing old table as removed new table as added'
                              ' for each statement execute function app_private.storage_updated()', tab);
    execute pg_catalog.format('drop trigger if exists storage_deleted on public.%I', tab);
    execute pg_catalog.format('create trigger storage_deleted after delete on public.%I referencing old table as removed'
                              ' for each statement execute function app_private.storage_deleted()', tab);
    if fresh then
      execute pg_catalog.format(
        'insert into app_private.storage_used as u (user_id, bytes)'
        ' select r.user_id, pg_catalog.sum(pg_catalog.octet_length(r::text)) from public.%I r where r.user_id is not null group by r.user_id'
        ' on conflict (user_id) do update set bytes = u.bytes + excluded.bytes', tab);
    end if;
  end loop;
end
$$;
