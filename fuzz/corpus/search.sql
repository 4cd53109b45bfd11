SELECT * FROM (
select c.rowid, c.* from kelmo_mat.camara c
)
/* Clausula WHERE */
WHERE Upper( "DESCRICAO" ) LIKE '%X%'
/* Clausula ORDER BY */
ORDER BY "DESCRICAO"