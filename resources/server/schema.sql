-- Server projects of Karvo Lumora: the schema of the project database.
--
-- A site's administrator applies it once to an empty database, as a
-- superuser or the database's owner:
--
--   createdb qumo
--   psql -v ON_ERROR_STOP=1 -d qumo -f schema.sql
--
-- Planners log in with roles of their own, members of "qumo_planner":
--
--   CREATE ROLE alice LOGIN PASSWORD '...' IN ROLE qumo_planner;
--
-- Planners read every table and change nothing directly: every write goes
-- through the functions at the end, which check on the server that the
-- writer holds the project's reservation. docs/server-schema.md describes
-- the tables and the rules.

BEGIN;

DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'qumo_planner') THEN
    CREATE ROLE qumo_planner NOLOGIN;
  END IF;
END
$$;

CREATE SCHEMA qumo;

-- The version that the program checks before it logs in (at least 1.0.35).
CREATE TABLE qumo.server_version (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  major integer NOT NULL,
  minor integer NOT NULL,
  build integer NOT NULL
);
INSERT INTO qumo.server_version (major, minor, build) VALUES (1, 0, 35);

-- One row a project. The program lists the projects whose status is
-- 'SCHEDULETASKSREADY'; a state 'ReadOnly' opens it for reading only.
-- schedule_stamp changes with every save: a save names the stamp that its
-- copy was opened with.
CREATE TABLE qumo.projects (
  id integer PRIMARY KEY CHECK (id > 0),
  name text NOT NULL DEFAULT '',
  code1 text NOT NULL DEFAULT '',
  code2 text NOT NULL DEFAULT '',
  created timestamp(0) NULL,
  group_name text NOT NULL DEFAULT '',
  root_location text NOT NULL DEFAULT '',
  state text NOT NULL DEFAULT '',
  status text NOT NULL DEFAULT 'SCHEDULETASKSREADY',
  schedule_stamp timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);

-- A project's locations; a name may be a path of names joined by ">".
CREATE TABLE qumo.locations (
  project_id integer NOT NULL REFERENCES qumo.projects ON DELETE CASCADE,
  position integer NOT NULL,
  first_text text NOT NULL DEFAULT '',
  name text NOT NULL,
  memo text NOT NULL DEFAULT '',
  order_no integer NULL,
  PRIMARY KEY (project_id, position)
);

CREATE TABLE qumo.resources (
  project_id integer NOT NULL REFERENCES qumo.projects ON DELETE CASCADE,
  position integer NOT NULL,
  identifier text NOT NULL,
  name text NOT NULL DEFAULT '',
  number1 integer NOT NULL DEFAULT 0,
  number2 integer NOT NULL DEFAULT 0,
  amount double precision NOT NULL DEFAULT 0,
  PRIMARY KEY (project_id, position)
);

-- Task components: the kinds of work, with their resource rows. A null
-- rate_unit means that the component has none.
CREATE TABLE qumo.task_components (
  project_id integer NOT NULL REFERENCES qumo.projects ON DELETE CASCADE,
  kind text NOT NULL DEFAULT 'SCHEDULING',
  identifier text NOT NULL,
  position integer NOT NULL,
  code text NOT NULL DEFAULT '',
  name text NOT NULL DEFAULT '',
  memo text NOT NULL DEFAULT '',
  unit text NOT NULL DEFAULT '',
  rate_unit text NULL,
  capacity double precision NOT NULL DEFAULT 0,
  modified timestamp(0) NULL,
  PRIMARY KEY (project_id, kind, identifier),
  UNIQUE (project_id, kind, position)
);

CREATE TABLE qumo.component_resources (
  project_id integer NOT NULL,
  kind text NOT NULL,
  component text NOT NULL,
  position integer NOT NULL,
  identifier text NOT NULL,
  code text NOT NULL DEFAULT '',
  number1 integer NOT NULL DEFAULT 0,
  number2 integer NOT NULL DEFAULT 0,
  amount double precision NOT NULL DEFAULT 0,
  PRIMARY KEY (project_id, kind, component, position),
  FOREIGN KEY (project_id, kind, component) REFERENCES qumo.task_components ON DELETE CASCADE
);

-- Schedule tasks: a task component (by identifier; null: none) and a task
-- schedule (has_schedule false: none) with its location entries.
CREATE TABLE qumo.schedule_tasks (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  project_id integer NOT NULL REFERENCES qumo.projects ON DELETE CASCADE,
  position integer NOT NULL,
  component_kind text NOT NULL DEFAULT 'SCHEDULING',
  component_identifier text NULL,
  has_schedule boolean NOT NULL DEFAULT true,
  schedule_kind text NOT NULL DEFAULT 'SCHEDULING',
  schedule_identifier text NOT NULL DEFAULT '',
  start_at timestamp(0) NULL,
  finish_at timestamp(0) NULL,
  hours double precision NOT NULL DEFAULT 0,
  duration_hours double precision NOT NULL DEFAULT 0,
  UNIQUE (project_id, position),
  FOREIGN KEY (project_id, component_kind, component_identifier) REFERENCES qumo.task_components
);
CREATE INDEX ON qumo.schedule_tasks (project_id, component_identifier);

-- Where a schedule task is done: a location path, its hours and quantity (a
-- null amount is one not given), hours per assignment and assemblies.
CREATE TABLE qumo.location_entries (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  schedule_task_id bigint NOT NULL REFERENCES qumo.schedule_tasks ON DELETE CASCADE,
  position integer NOT NULL,
  location text NOT NULL DEFAULT '',
  hours double precision NOT NULL DEFAULT 0,
  quantity_amount double precision NULL,
  quantity_unit text NOT NULL DEFAULT '',
  further_text text NOT NULL DEFAULT '',
  UNIQUE (schedule_task_id, position)
);

CREATE TABLE qumo.entry_hours (
  entry_id bigint NOT NULL REFERENCES qumo.location_entries ON DELETE CASCADE,
  position integer NOT NULL,
  assignment_identifier text NOT NULL DEFAULT '',
  hours double precision NOT NULL DEFAULT 0,
  PRIMARY KEY (entry_id, position)
);

-- The work items of a location entry. The has_ columns say whether the
-- optional parts exist; a null hours_per_unit is one not given.
CREATE TABLE qumo.assemblies (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  entry_id bigint NOT NULL REFERENCES qumo.location_entries ON DELETE CASCADE,
  position integer NOT NULL,
  component_kind text NOT NULL DEFAULT 'COMPONENT',
  component_identifier text NOT NULL DEFAULT '',
  id1 text NOT NULL DEFAULT '',
  id2 text NOT NULL DEFAULT '',
  hours_per_unit double precision NULL,
  resource_code text NOT NULL DEFAULT '',
  resource_name text NOT NULL DEFAULT '',
  resource_class text NOT NULL DEFAULT '',
  has_component_class boolean NOT NULL DEFAULT false,
  class_class text NOT NULL DEFAULT '',
  class_code text NOT NULL DEFAULT '',
  class_name text NOT NULL DEFAULT '',
  has_space boolean NOT NULL DEFAULT false,
  space text NOT NULL DEFAULT '',
  space_group text NOT NULL DEFAULT '',
  note text NULL,
  summing boolean NOT NULL DEFAULT false,
  has_cost boolean NOT NULL DEFAULT false,
  unit_cost double precision NULL,
  currency text NOT NULL DEFAULT '',
  schedule_kind text NOT NULL DEFAULT 'COMPONENT',
  schedule_identifier text NOT NULL DEFAULT '',
  quantity_amount double precision NULL,
  quantity_unit text NOT NULL DEFAULT '',
  start_at timestamp(0) NULL,
  finish_at timestamp(0) NULL,
  UNIQUE (entry_id, position)
);

CREATE TABLE qumo.assembly_properties (
  assembly_id bigint NOT NULL REFERENCES qumo.assemblies ON DELETE CASCADE,
  position integer NOT NULL,
  name text NOT NULL DEFAULT '',
  value text NOT NULL DEFAULT '',
  PRIMARY KEY (assembly_id, position)
);

-- Data that programs keep about an object, one record a data type: the
-- program keeps a project's whole document as 'QUMO_PLANNER_SCHEDULE'.
CREATE TABLE qumo.external_data (
  object_type text NOT NULL,
  object_id text NOT NULL,
  data_type text NOT NULL,
  seq bigint GENERATED ALWAYS AS IDENTITY,
  name text NOT NULL DEFAULT '',
  data text NOT NULL DEFAULT '',
  stamp timestamp(0) NOT NULL,
  saved_by name NOT NULL DEFAULT session_user,
  saved_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (object_type, object_id, data_type)
);

-- The check-out of a project: who holds it and since when. A reservation
-- outlives the session that took it; it ends with the release.
CREATE TABLE qumo.reservations (
  project_id integer PRIMARY KEY REFERENCES qumo.projects ON DELETE CASCADE,
  holder_role name NULL,
  holder_name text NOT NULL DEFAULT '',
  reserved_at timestamp(0) NULL
);

-- The name that others are shown for a planner's role (a reservation's
-- holder, the last saver), kept by the administrator. A role without a row
-- is shown by its role name: no client chooses the name it is shown by.
CREATE TABLE qumo.planner_names (
  role_name name PRIMARY KEY,
  display_name text NOT NULL CHECK (display_name <> '')
);

-- Every save: the stamp it made, the stamp it started from, who and when.
CREATE TABLE qumo.saved_versions (
  project_id integer NOT NULL REFERENCES qumo.projects ON DELETE CASCADE,
  stamp timestamp(0) NOT NULL,
  from_stamp timestamp(0) NOT NULL,
  saved_by name NOT NULL,
  saved_by_name text NOT NULL DEFAULT '',
  saved_at timestamptz NOT NULL DEFAULT now(),
  transaction_id xid8 NOT NULL DEFAULT pg_current_xact_id(),
  PRIMARY KEY (project_id, stamp)
);

-- --- Writes, checked on the server ---

-- Starts a change of a project inside the caller's transaction: one change
-- of a project at a time (an advisory lock held to the transaction's end),
-- and only by the reservation's holder. Answers the holder's name.
CREATE FUNCTION qumo.lock_project_for_save(p_project integer) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = qumo, pg_temp AS $$
DECLARE
  r qumo.reservations;
BEGIN
  PERFORM pg_catalog.pg_advisory_xact_lock(1364544847, p_project);
  PERFORM 1 FROM qumo.projects WHERE id = p_project FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'There is no project %.', p_project USING ERRCODE = 'QR002';
  END IF;
  SELECT * INTO r FROM qumo.reservations WHERE project_id = p_project FOR UPDATE;
  IF r.holder_role IS NULL THEN
    RAISE EXCEPTION 'The project is not reserved for you.' USING ERRCODE = 'QR003';
  ELSIF r.holder_role <> session_user THEN
    RAISE EXCEPTION 'The project is reserved by %.', r.holder_name USING ERRCODE = 'QR001';
  END IF;
  RETURN r.holder_name;
END
$$;

-- Reserves a project for the caller; refused while another role holds it.
-- Answers the time of the reservation. The holder's name is the server's
-- record of the caller's role; the name a client passes (older clients pass
-- their login) is not used.
CREATE FUNCTION qumo.reserve_project(p_project integer, p_holder_name text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = qumo, pg_temp AS $$
DECLARE
  r qumo.reservations;
BEGIN
  PERFORM 1 FROM qumo.projects WHERE id = p_project;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'There is no project %.', p_project USING ERRCODE = 'QR002';
  END IF;
  INSERT INTO qumo.reservations (project_id) VALUES (p_project) ON CONFLICT DO NOTHING;
  SELECT * INTO r FROM qumo.reservations WHERE project_id = p_project FOR UPDATE;
  IF r.holder_role IS NOT NULL AND r.holder_role <> session_user THEN
    RAISE EXCEPTION 'The project is reserved by %.', r.holder_name USING ERRCODE = 'QR001';
  END IF;
  UPDATE qumo.reservations
     SET holder_role = session_user,
         holder_name = coalesce((SELECT n.display_name FROM qumo.planner_names n WHERE n.role_name = session_user),
                                session_user),
         reserved_at = localtimestamp(0)
   WHERE project_id = p_project
  RETURNING * INTO r;
  RETURN to_char(r.reserved_at, 'YYYY-MM-DD"T"HH24:MI:SS');
END
$$;

-- Ends the caller's reservation; refused when another role holds it, and
-- nothing when nobody does.
CREATE FUNCTION qumo.release_project(p_project integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = qumo, pg_temp AS $$
DECLARE
  r qumo.reservations;
BEGIN
  SELECT * INTO r FROM qumo.reservations WHERE project_id = p_project FOR UPDATE;
  IF NOT FOUND OR r.holder_role IS NULL THEN
    RETURN;
  ELSIF r.holder_role <> session_user THEN
    RAISE EXCEPTION 'The project is reserved by %.', r.holder_name USING ERRCODE = 'QR001';
  END IF;
  UPDATE qumo.reservations SET holder_role = NULL, holder_name = '', reserved_at = NULL
   WHERE project_id = p_project;
END
$$;

-- Saves a list of schedule tasks (a JSON array, below) into the project.
-- The list names the stamp that its copy was opened with: a list made from
-- an older copy is refused. The first save of a transaction gives the
-- project a new stamp and records the version; later saves of the same
-- transaction name the same older stamp and share the new one. Each task
-- replaces the project's schedule task of the same component identifier.
-- Answers the new stamp.
--
--   [{"component": {"identifier", "kind", "name", "capacity"},
--     "schedule": {"kind", "identifier", "start", "finish", "hours", "days",
--                  "locations": [{"location", "assemblies": [
--                      {"component": {"identifier", "kind", "id1", "id2"},
--                       "schedule": {"identifier", "kind", "start", "finish"}}]}]}}]
--
-- Times are texts 'YYYY-MM-DDTHH:MI:SS' or null; a duration comes in days
-- of 8 hours and is kept in hours.
CREATE FUNCTION qumo.save_schedule_task_list(p_project integer, p_stamp text, p_tasks jsonb) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = qumo, pg_temp AS $$
DECLARE
  v_holder text;
  v_old timestamp(0);
  v_from timestamp(0);
  v_new timestamp(0);
  v_given timestamp(0);
  t jsonb;
  c jsonb;
  s jsonb;
  e jsonb;
  a jsonb;
  e_pos bigint;
  a_pos bigint;
  v_comp text;
  v_kind text;
  v_pos integer;
  v_task bigint;
  v_entry bigint;
BEGIN
  v_holder := qumo.lock_project_for_save(p_project);
  BEGIN
    v_given := to_timestamp(p_stamp, 'YYYY-MM-DD"T"HH24:MI:SS')::timestamp(0);
  EXCEPTION WHEN others THEN
    v_given := NULL;
  END;
  SELECT schedule_stamp INTO v_old FROM qumo.projects WHERE id = p_project;
  SELECT from_stamp, stamp INTO v_from, v_new FROM qumo.saved_versions
   WHERE project_id = p_project AND transaction_id = pg_catalog.pg_current_xact_id();
  IF NOT FOUND THEN
    v_from := v_old;
  END IF;
  IF v_given IS NULL OR v_given <> v_from THEN
    RAISE EXCEPTION 'The project was saved at % after this copy was opened.',
      to_char(v_old, 'YYYY-MM-DD"T"HH24:MI:SS') USING ERRCODE = 'QR004';
  END IF;
  IF v_new IS NULL THEN
    v_new := greatest(localtimestamp(0), v_old + interval '1 second');
    UPDATE qumo.projects SET schedule_stamp = v_new WHERE id = p_project;
    INSERT INTO qumo.saved_versions (project_id, stamp, from_stamp, saved_by, saved_by_name)
    VALUES (p_project, v_new, v_old, session_user, v_holder);
  END IF;

  IF jsonb_typeof(p_tasks) IS DISTINCT FROM 'array' THEN
    RAISE EXCEPTION 'A schedule task list is a JSON array.' USING ERRCODE = '22023';
  END IF;
  FOR t IN SELECT value FROM jsonb_array_elements(p_tasks) LOOP
    c := t -> 'component';
    s := t -> 'schedule';
    v_comp := c ->> 'identifier';
    v_kind := coalesce(c ->> 'kind', 'SCHEDULING');
    v_pos := NULL;
    IF v_comp IS NOT NULL THEN
      INSERT INTO qumo.task_components (project_id, kind, identifier, position, name, capacity)
      VALUES (p_project, v_kind, v_comp,
              (SELECT coalesce(max(position), 0) + 1 FROM qumo.task_components
                WHERE project_id = p_project AND kind = v_kind),
              coalesce(c ->> 'name', ''), coalesce((c ->> 'capacity')::double precision, 0))
      ON CONFLICT (project_id, kind, identifier)
      DO UPDATE SET name = EXCLUDED.name, capacity = EXCLUDED.capacity;
      SELECT min(position) INTO v_pos FROM qumo.schedule_tasks
       WHERE project_id = p_project AND component_kind = v_kind AND component_identifier = v_comp;
      DELETE FROM qumo.schedule_tasks
       WHERE project_id = p_project AND component_kind = v_kind AND component_identifier = v_comp;
    END IF;
    IF v_pos IS NULL THEN
      SELECT coalesce(max(position), 0) + 1 INTO v_pos FROM qumo.schedule_tasks WHERE project_id = p_project;
    END IF;
    INSERT INTO qumo.schedule_tasks (project_id, position, component_kind, component_identifier, has_schedule,
                                     schedule_kind, schedule_identifier, start_at, finish_at, hours, duration_hours)
    VALUES (p_project, v_pos, v_kind, v_comp, s IS NOT NULL AND jsonb_typeof(s) = 'object',
            coalesce(s ->> 'kind', 'SCHEDULING'), coalesce(s ->> 'identifier', ''),
            (s ->> 'start')::timestamp(0), (s ->> 'finish')::timestamp(0),
            coalesce((s ->> 'hours')::double precision, 0),
            coalesce((s ->> 'days')::double precision, 0) * 8)
    RETURNING id INTO v_task;
    FOR e, e_pos IN SELECT value, ordinality FROM jsonb_array_elements(coalesce(s -> 'locations', '[]'))
                    WITH ORDINALITY LOOP
      INSERT INTO qumo.location_entries (schedule_task_id, position, location)
      VALUES (v_task, e_pos, coalesce(e ->> 'location', ''))
      RETURNING id INTO v_entry;
      FOR a, a_pos IN SELECT value, ordinality FROM jsonb_array_elements(coalesce(e -> 'assemblies', '[]'))
                      WITH ORDINALITY LOOP
        INSERT INTO qumo.assemblies (entry_id, position, component_kind, component_identifier, id1, id2,
                                     schedule_kind, schedule_identifier, start_at, finish_at)
        VALUES (v_entry, a_pos,
                coalesce(a -> 'component' ->> 'kind', 'COMPONENT'), coalesce(a -> 'component' ->> 'identifier', ''),
                coalesce(a -> 'component' ->> 'id1', ''), coalesce(a -> 'component' ->> 'id2', ''),
                coalesce(a -> 'schedule' ->> 'kind', 'COMPONENT'), coalesce(a -> 'schedule' ->> 'identifier', ''),
                (a -> 'schedule' ->> 'start')::timestamp(0), (a -> 'schedule' ->> 'finish')::timestamp(0));
      END LOOP;
    END LOOP;
  END LOOP;
  RETURN to_char(v_new, 'YYYY-MM-DD"T"HH24:MI:SS');
END
$$;

-- Keeps a record of external data. A project's records are written by the
-- reservation's holder only; they carry the project's current stamp.
-- Answers that stamp.
CREATE FUNCTION qumo.save_external_data(p_object_type text, p_object_id text, p_name text, p_data_type text,
                                        p_data text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = qumo, pg_temp AS $$
DECLARE
  v_project integer;
  v_stamp timestamp(0);
BEGIN
  IF p_object_type IS DISTINCT FROM 'PROJECT' THEN
    RAISE EXCEPTION 'Only projects keep external data.' USING ERRCODE = 'QR005';
  END IF;
  IF p_object_id !~ '^[1-9][0-9]{0,8}$' THEN
    RAISE EXCEPTION 'There is no project %.', p_object_id USING ERRCODE = 'QR002';
  END IF;
  v_project := p_object_id::integer;
  PERFORM qumo.lock_project_for_save(v_project);
  SELECT schedule_stamp INTO v_stamp FROM qumo.projects WHERE id = v_project;
  INSERT INTO qumo.external_data (object_type, object_id, data_type, name, data, stamp)
  VALUES (p_object_type, p_object_id, p_data_type, coalesce(p_name, ''), coalesce(p_data, ''), v_stamp)
  ON CONFLICT (object_type, object_id, data_type)
  DO UPDATE SET name = EXCLUDED.name, data = EXCLUDED.data, stamp = EXCLUDED.stamp,
                saved_by = session_user, saved_at = now();
  RETURN to_char(v_stamp, 'YYYY-MM-DD"T"HH24:MI:SS');
END
$$;

-- --- Rights ---

REVOKE ALL ON SCHEMA qumo FROM PUBLIC;
GRANT USAGE ON SCHEMA qumo TO qumo_planner;
GRANT SELECT ON ALL TABLES IN SCHEMA qumo TO qumo_planner;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA qumo FROM PUBLIC;
GRANT EXECUTE ON FUNCTION qumo.reserve_project(integer, text), qumo.release_project(integer),
  qumo.save_schedule_task_list(integer, text, jsonb),
  qumo.save_external_data(text, text, text, text, text) TO qumo_planner;

COMMIT;
